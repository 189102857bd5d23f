// Horizon files as users bring them, in every format: a read either names a
// line and a reason or gives pairs in range, and what is imported keeps the
// shape within a degree and writes out to be read back the same.
#include "limits/HorizonFormats.h"
#include "limits/HorizonImport.h"
#include "limits/HorizonLimits.h"
#include "limits/HorizonSimplify.h"

#include <cmath>
#include <cstdlib>
#include <string_view>

using namespace vantrel;

namespace {

void check(bool ok) {
    if (!ok) std::abort();
}

constexpr HorizonFormat kFormats[] = {HorizonFormat::Hpts,     HorizonFormat::HptsCsv,   HorizonFormat::Hrz,
                                      HorizonFormat::Mount360, HorizonFormat::Landscape, HorizonFormat::LandscapeZd,
                                      HorizonFormat::Csv};

int lineCountOf(std::string_view text) {
    int lines = 1;
    for (std::size_t i = 0; i < text.size(); ++i)
        lines += text[i] == '\n' || (text[i] == '\r' && (i + 1 == text.size() || text[i + 1] != '\n'));
    return lines;
}

HorizonProfile filledCopy(const HorizonProfile& profile) {
    HorizonProfile filled = profile;
    fillBetweenSetPoints(filled);
    return filled;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    const int lines = lineCountOf(text);
    recogniseFormat(text, "horizon.txt");
    for (HorizonFormat format : kFormats) {
        const HorizonReading reading = readHorizon(text, format);
        check(reading.error.empty() != reading.pairs.empty());
        if (!reading.error.empty()) {
            const int named = reading.error.rfind("line ", 0) == 0 ? std::atoi(reading.error.c_str() + 5) : 1;
            check(named >= 1 && named <= lines);
            continue;
        }
        for (const HorizonPair& p : reading.pairs) {
            check(std::isfinite(p.azimuth) && std::isfinite(p.altitude));
            check(p.altitude >= -90 && p.altitude <= 90 && p.line >= 1 && p.line <= lines);
        }
        HorizonProfile profile;
        check(importHorizonText(profile, text, "", format).error.empty());
        const HorizonProfile filled = filledCopy(profile);
        const std::vector<double> drawn = horizonAtEachDegree(reading.pairs);
        for (int az = 0; az < 360; ++az) {
            const int altitude = filled.limitPoints[static_cast<std::size_t>(az)][HorizonProfile::Altitude];
            check(altitude >= 0 && altitude <= 90);
            check(std::fabs(altitude - drawn[static_cast<std::size_t>(az)]) <= 1);
        }
        // Written in its own form it reads back to the same profile.
        const std::string written = horizonFileText(filled, format);
        HorizonProfile back;
        check(importHorizonText(back, written, "", format).error.empty());
        const HorizonProfile backFilled = filledCopy(back);
        for (int az = 0; az < 360; ++az)
            check(std::abs(backFilled.limitPoints[static_cast<std::size_t>(az)][HorizonProfile::Altitude] -
                           filled.limitPoints[static_cast<std::size_t>(az)][HorizonProfile::Altitude]) <= 1);
    }
    return 0;
}
