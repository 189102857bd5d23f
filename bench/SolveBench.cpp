// astrometry.net on simulated frames of catalogue stars: time per solve,
// the solver's peak memory, the fraction solved and how far each solution
// lies from the truth; then how soon Stop ends a solve in progress.
//
//   solve_bench [frames] [scale] [width] [height] [exposure]
//
// Defaults: 30 frames of 1024 x 768 pixels at 8"/px, 10 s exposures. The
// pointings are spread evenly over the sky north of -30 degrees; the hint
// given to the solver is 0.5 degrees off, as a poorly aligned mount's is.
#include "sim/Imaging.h"
#include "solve/AstrometrySolver.h"
#include "solve/StarCatalogue.h"

#include "platform/AutomationError.h"
#include "support/TempDirs.h"

#include <erfa.h>
#include <erfam.h>
#include <sys/resource.h>
#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <random>
#include <thread>
#include <vector>

using namespace vantrel;

namespace {

class SleepingPump final : public EventPump {
public:
    void processEvents() override {}
    void waitForEvents() override { std::this_thread::sleep_for(std::chrono::milliseconds(10)); }
};

double seconds(std::chrono::steady_clock::duration d) { return std::chrono::duration<double>(d).count(); }

double median(std::vector<double> v) {
    if (v.empty()) return 0;
    std::sort(v.begin(), v.end());
    return v.size() % 2 ? v[v.size() / 2] : (v[v.size() / 2 - 1] + v[v.size() / 2]) / 2;
}

long childPeakKiB() {
    rusage usage{};
    getrusage(RUSAGE_CHILDREN, &usage);
    return usage.ru_maxrss;
}

}  // namespace

int main(int argc, char** argv) {
    const int frames = argc > 1 ? std::atoi(argv[1]) : 30;
    const double scale = argc > 2 ? std::atof(argv[2]) : 8;
    const int width = argc > 3 ? std::atoi(argv[3]) : 1024;
    const int height = argc > 4 ? std::atoi(argv[4]) : 768;
    const double exposure = argc > 5 ? std::atof(argv[5]) : 10;
    const auto catalogue = StarCatalogue::open(kDefaultIndexFolder);
    if (catalogue->empty()) {
        std::fprintf(stderr, "No index files in %s\n", kDefaultIndexFolder);
        return 1;
    }
    test::TempDir folder;
    SleepingPump events;
    std::mt19937_64 random(12345);
    std::uniform_real_distribution<double> unit(0, 1);
    std::vector<double> times, centreErrors, angleErrors;
    int solved = 0;

    for (int i = 0; i < frames; ++i) {
        sim::ExposureRequest request;
        request.chipWidth = width;
        request.chipHeight = height;
        request.pixelScale = scale;
        request.exposureSeconds = exposure;
        request.truth.altitudeDeg = 50;
        request.seed = static_cast<std::uint64_t>(i + 1);
        sim::CatalogueField field;
        // Even over the sphere north of -30 degrees.
        const double sinDec = -0.5 + 1.5 * unit(random);
        field.centre = {360 * unit(random), std::asin(sinDec) * ERFA_DR2D};
        field.positionAngleDeg = 360 * unit(random);
        const double halfDiagonal = std::hypot(width, height) / 2 * scale / 3600;
        field.stars = catalogue->starsWithin(field.centre.raDeg, field.centre.decDeg, halfDiagonal * 1.01);
        request.catalogue = field;
        double hintRa = 0, hintDec = 0;
        const double off = 0.5 * ERFA_DD2R, towards = 360 * unit(random) * ERFA_DD2R;
        eraTpsts(off * std::sin(towards), off * std::cos(towards), field.centre.raDeg * ERFA_DD2R,
                 field.centre.decDeg * ERFA_DD2R, &hintRa, &hintDec);
        const sim::SimImage image = sim::takeExposure(request, folder.path() + "/frame" + std::to_string(i) + ".fits");

        const auto start = std::chrono::steady_clock::now();
        try {
            const SolveFieldResult result =
                solveWithAstrometry({image.path, scale, std::pair{eraAnp(hintRa) * ERFA_DR2D, hintDec * ERFA_DR2D}, 60},
                                    events, [] { return false; });
            times.push_back(seconds(std::chrono::steady_clock::now() - start));
            ++solved;
            centreErrors.push_back(eraSeps(result.wcs.crval1 * ERFA_DD2R, result.wcs.crval2 * ERFA_DD2R,
                                           field.centre.raDeg * ERFA_DD2R, field.centre.decDeg * ERFA_DD2R) *
                                   ERFA_DR2D * 3600);
            const double d = std::fmod(std::fabs(result.wcs.northAngle() - field.positionAngleDeg), 360.0);
            angleErrors.push_back(std::min(d, 360 - d));
            std::printf("frame %2d: %zu stars, solved in %.2f s, centre off %.2f\", angle off %.4f deg\n", i,
                        image.stars.size(), times.back(), centreErrors.back(), angleErrors.back());
        } catch (const AutomationError& e) {
            times.push_back(seconds(std::chrono::steady_clock::now() - start));
            std::printf("frame %2d: %zu stars, not solved after %.2f s: %s\n", i, image.stars.size(), times.back(),
                        e.description().c_str());
        }
    }
    std::printf(
        "\n%d x %d at %g\"/px, %g s: solved %d of %d; median %.2f s, slowest %.2f s; "
        "largest centre error %.2f\", largest angle error %.4f deg; solver peak memory %.1f MiB\n",
        width, height, scale, exposure, solved, frames, median(times),
        times.empty() ? 0 : *std::max_element(times.begin(), times.end()),
        centreErrors.empty() ? 0 : *std::max_element(centreErrors.begin(), centreErrors.end()),
        angleErrors.empty() ? 0 : *std::max_element(angleErrors.begin(), angleErrors.end()), childPeakKiB() / 1024.0);

    // Stop: a search with a wrong scale, stopped half a second in.
    std::vector<double> afterStop;
    for (int i = 0; i < 5; ++i) {
        const std::string path = folder.path() + "/frame" + std::to_string(i) + ".fits";
        const auto start = std::chrono::steady_clock::now();
        std::chrono::steady_clock::time_point stoppedAt{};
        try {
            solveWithAstrometry({path, scale * 1.3, std::nullopt, 60}, events, [&] {
                if (std::chrono::steady_clock::now() - start < std::chrono::milliseconds(500)) return false;
                if (stoppedAt == std::chrono::steady_clock::time_point{}) stoppedAt = std::chrono::steady_clock::now();
                return true;
            });
        } catch (const AutomationError&) {}
        if (stoppedAt != std::chrono::steady_clock::time_point{})
            afterStop.push_back(seconds(std::chrono::steady_clock::now() - stoppedAt));
    }
    std::printf("Stop during a solve: ended %.3f s after Stop at the median, %.3f s at most (%zu tries)\n",
                median(afterStop), afterStop.empty() ? 0 : *std::max_element(afterStop.begin(), afterStop.end()),
                afterStop.size());
    return 0;
}
