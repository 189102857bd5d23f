#include "model/TpointFile.h"

#include "model/TpointLines.h"
#include "state/RunSettings.h"

#include <cmath>
#include <cstdio>
#include <optional>

namespace vantrel::model {

namespace {

// Written to 0.0001 s of RA, 0.001" of Dec and 0.00001 min of sidereal time:
// read back, RA moves by 0.00005 s (0.00075") at most, Dec by 0.0005" and the
// sidereal time by 0.0003 s (0.0045"). The latitude keeps whole arc seconds.
constexpr long long kRaUnitsPerSecond = 10'000;
constexpr long long kDecUnitsPerSecond = 1'000;
constexpr long long kLstUnitsPerMinute = 100'000;

// Never a value the file cannot hold.
double finite(double value) { return std::isfinite(value) ? value : 0.0; }
double clampedDec(double degrees) { return std::fmax(-90.0, std::fmin(90.0, finite(degrees))); }

double hoursIn24(double hours) {
    hours = std::fmod(finite(hours), 24.0);
    return hours < 0 ? hours + 24.0 : hours;
}

// |value| in units of the last field written, rounded once, so that
// 59.99996 s carries into the minute instead of printing as 60.
long long unitsOf(double value, long long unitsPerWhole) {
    return std::llround(std::fabs(value) * static_cast<double>(unitsPerWhole));
}

struct Sexagesimal {
    long long whole = 0, minutes = 0, units = 0;  // units: of the last field, below a minute
};

Sexagesimal cut(long long total, long long unitsPerMinute) {
    return {total / unitsPerMinute / 60, total / unitsPerMinute % 60, total % unitsPerMinute};
}

std::string raText(double hours) {
    constexpr long long kPerHour = 3600 * kRaUnitsPerSecond;
    // 23 59 59.99996 rounds up to the next day's 0 h.
    const Sexagesimal s = cut(unitsOf(hoursIn24(hours), kPerHour) % (24 * kPerHour), 60 * kRaUnitsPerSecond);
    char text[48];
    std::snprintf(text, sizeof text, "%02lld %02lld %02lld.%04lld", s.whole, s.minutes, s.units / kRaUnitsPerSecond,
                  s.units % kRaUnitsPerSecond);
    return text;
}

// `degrees` is beyond the pole when `flipped`: then it must stay above 90
// once rounded, or it would read back as the other side of the pier.
std::string decText(double degrees, bool flipped) {
    constexpr long long kPerDegree = 3600 * kDecUnitsPerSecond;
    long long total = unitsOf(degrees, kPerDegree);
    if (flipped && total <= 90 * kPerDegree) total = 90 * kPerDegree + 1;
    const Sexagesimal s = cut(total, 60 * kDecUnitsPerSecond);
    char text[48];
    std::snprintf(text, sizeof text, "%c%02lld %02lld %02lld.%03lld", degrees < 0 && total != 0 ? '-' : '+', s.whole,
                  s.minutes, s.units / kDecUnitsPerSecond, s.units % kDecUnitsPerSecond);
    return text;
}

std::string lstText(double hours) {
    constexpr long long kPerHour = 60 * kLstUnitsPerMinute;
    const long long total = unitsOf(hoursIn24(hours), kPerHour) % (24 * kPerHour);
    const long long rest = total % kPerHour;
    char text[40];
    std::snprintf(text, sizeof text, "%02lld %02lld.%05lld", total / kPerHour, rest / kLstUnitsPerMinute,
                  rest % kLstUnitsPerMinute);
    return text;
}

// "yyyy mm dd" of a "yyyy-mm-ddThh:mm:ss" time, or "" when it is none.
std::string dateText(const std::string& utc) {
    int year = 0, month = 0, day = 0, consumed = 0;
    if (std::sscanf(utc.c_str(), "%4d-%2d-%2d%n", &year, &month, &day, &consumed) != 3 || consumed != 10 || year < 1 ||
        month < 1 || month > 12 || day < 1 || day > 31)
        return {};
    char text[64];
    std::snprintf(text, sizeof text, " %04d %02d %02d", year, month, day);
    return text;
}

std::string latitudeLine(const ModelRecord& first) {
    const double latitude = clampedDec(first.point.latitudeDeg);
    const long long total = unitsOf(latitude, 3600);
    const Sexagesimal s = cut(total, 60);
    char text[40];
    std::snprintf(text, sizeof text, "%c%02lld %02lld %02lld", latitude < 0 && total != 0 ? '-' : '+', s.whole,
                  s.minutes, s.units);
    return text + dateText(first.point.utc);
}

// The caption is one line, and not one a reader would take for a comment or
// an option.
std::string captionLine(const std::string& caption) {
    std::string line;
    for (char c : caption) line += (c == '\r' || c == '\n') ? ' ' : c;
    const std::size_t start = line.find_first_not_of(" \t!:");
    if (start == std::string::npos) return {};
    return std::string(tpoint::trimmed(std::string_view(line).substr(start)));
}

}  // namespace

ModelFileContents readTpoint(std::string_view text) {
    using namespace tpoint;
    ModelFileContents contents;
    contents.format = ModelFileFormat::Tpoint;
    bool captionRead = false, dataSeen = false;
    std::optional<Site> site;
    int number = 0;
    for (std::string_view raw : textLines(text)) {
        ++number;
        const std::string_view line = trimmed(raw);
        if (isComment(line)) continue;
        if (!captionRead) {
            captionRead = true;
            if (!isOption(line)) {
                contents.caption = std::string(line);
                continue;
            }
        }
        if (line.empty() || isOption(line)) continue;
        if (isEnd(line)) break;
        const std::vector<Field> fields = fieldsOf(line);
        if (!dataSeen) {
            dataSeen = true;
            if (fields.size() != kObservationFields) {
                site = latitudeOf(fields);
                // Fitted at some other latitude every term would be wrong.
                if (!site) {
                    contents.records.clear();
                    contents.problem = "Line " + std::to_string(number) +
                                       " should give the latitude (\"+dd mm ss\", then perhaps the date) but cannot "
                                       "be read: without it the points cannot be fitted.";
                    return contents;
                }
                continue;
            }
        }
        std::optional<ModelRecord> r = observationOf(fields, number);
        if (!r) {
            contents.skippedLines.push_back(number);
            continue;
        }
        // Without a latitude line the site is left for completeRecords to fill.
        if (site) {
            r->point.latitudeDeg = site->latitudeDeg;
            r->point.utc = site->utc;
            r->hasSite = true;
        }
        contents.records.push_back(std::move(*r));
    }
    return contents;
}

std::string writeTpoint(const std::vector<ModelRecord>& records, const std::string& caption) {
    std::string text = captionLine(caption) + "\n:EQUAT\n:NODA\n";
    if (!records.empty()) text += latitudeLine(records.front()) + "\n";
    for (const ModelRecord& r : records) {
        const ModelPoint& p = r.point;
        const bool flipped = p.pierSide == "east";
        const double mountDec = clampedDec(p.mountDecDeg);
        text += raText(p.solvedRaHours) + " " + decText(clampedDec(p.solvedDecDeg), false) + " " +
                raText(flipped ? p.mountRaHours + 12.0 : p.mountRaHours) + " " +
                decText(flipped ? 180.0 - mountDec : mountDec, flipped) + " " + lstText(p.lstHours) + "\n";
    }
    return text + "END\n";
}

std::string tpointExport(const std::vector<ModelRecord>& records, const std::string& modelFile) {
    const std::string name = modelFile.substr(modelFile.find_last_of('/') + 1);
    return writeTpoint(records, "Vantrel II " + versionText() + ": " + name);
}

}  // namespace vantrel::model
