#pragma once
// Plate solving with astrometry.net: solve-field runs as a child process on
// one image, in a private temporary folder removed afterwards, within a time
// limit that Stop also ends.
#include "platform/Seams.h"
#include "solve/SolveField.h"

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <utility>

namespace vantrel {

inline constexpr const char* kSolveFieldProgram = "solve-field";

// How far around the hint the first search looks, in degrees.
inline constexpr double kHintRadiusDeg = 5;

struct AstrometryRequest {
    std::string imagePath;
    double scale = 0;                                    // arc seconds per pixel
    std::optional<std::pair<double, double>> raDecHint;  // J2000 degrees
    int timeLimitSeconds = 60;
    // A hinted search that ends without a solution is made once more with
    // this radius (degrees; 0: blind), when that is wider than the first.
    // None: no second search.
    std::optional<double> retryRadiusDeg = std::nullopt;
};

// The solution, or AutomationError: errnum::NoSolution when solve-field found none
// (in the second search too, when there is one), ran out of time or was
// stopped; errnum::SolverMissing, naming the packages to install, when solve-field
// is not on the PATH; 75 when it failed to run. Each search has the time
// limit. An empty `stopRequested` leaves only the time limit to end a solve.
SolveFieldResult solveWithAstrometry(const AstrometryRequest& request, EventPump& events,
                                     const std::function<bool()>& stopRequested);
// The same where nobody may hand in window events: with `events` nullptr the
// waits sleep.
SolveFieldResult solveWithAstrometry(const AstrometryRequest& request, EventPump* events,
                                     const std::function<bool()>& stopRequested);

}  // namespace vantrel
