#pragma once
// astrometry.net's solve-field as the program runs it: the arguments for one
// image, and what its output folder holds afterwards.
#include "solve/WcsSolution.h"

#include <optional>
#include <string>
#include <vector>

namespace vantrel {

struct SolveFieldRequest {
    std::string imagePath;
    std::string outputFolder;  // private to this solve
    double scale = 0;          // arc seconds per pixel, searched within 10 %
    // Where the mount pointed (J2000 degrees), searched within `radius`.
    std::optional<std::pair<double, double>> raDecHint;
    double radius = 5;
    int cpuLimitSeconds = 60;
};

inline constexpr const char* kSolveFieldBase = "solve";

// The arguments, as a list for the child process: output into the request's
// folder under the base name "solve", the reference pixel at the centre, no
// plots, no line removal or uniformizing of the stars found, and no output
// files but the solution and the matched stars.
std::vector<std::string> solveFieldArguments(const SolveFieldRequest& request);

struct SolveFieldResult {
    WcsSolution wcs;
    std::vector<MatchedStar> matched;
};

// The solution in `outputFolder`, or nothing when solve-field found none.
std::optional<SolveFieldResult> readSolveFieldResult(const std::string& outputFolder);

}  // namespace vantrel
