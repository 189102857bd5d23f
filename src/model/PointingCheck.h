#pragma once
// The pointing check: fresh positions away from the model's points, each
// slewed to (corrected when a model is in use), settled, exposed and solved
// like a run's point but never added to the model, and a verdict that holds
// the pointing against the model's own RMS. Every point is kept in
// "pointing-check-YYYYMMDD-HHMMSS.csv" in the backend's data folder.
#include <optional>
#include <string>
#include <vector>

namespace vantrel {

struct Context;

inline constexpr int kFewestCheckPoints = 3;
inline constexpr int kMostCheckPoints = 200;
inline constexpr int kCheckPointsAtFirst = 12;
// Passed when the median is within this many RMS of the model in use...
inline constexpr double kMedianRmsFactor = 1.5;
// ...and 95 % of the points within this many.
inline constexpr double kPercentile95RmsFactor = 3;

inline constexpr const char* kCheckFileHeader =
    "utc,targetRaHours,targetDecDeg,solvedRaHours,solvedDecDeg,errorArcsec,azDeg,altDeg,image";

struct CheckedPoint {
    std::string utc;                             // the exposure's middle
    double targetRaHours = 0, targetDecDeg = 0;  // of date
    double solvedRaHours = 0, solvedDecDeg = 0;  // of date
    double errorArcsec = 0;
    double azDeg = 0, altDeg = 0;  // the target's
    std::string image;
};

struct CheckFigures {
    double median = 0, percentile95 = 0, largest = 0;
};

// Median, 95th percentile (nearest rank) and largest; `errors` not empty.
CheckFigures checkFigures(std::vector<double> errors);

enum class CheckVerdict { Passed, Failed, NoModelInUse, CouldNotRun };

struct CheckResult {
    CheckVerdict verdict = CheckVerdict::CouldNotRun;
    std::vector<CheckedPoint> points;
    // The figures line and the verdict line as shown; or why it could not run.
    std::string summary;
    std::string file;  // the check's file; "" when none was made
};

// Figures and verdict over the points measured; `modelRms` is the after-fit
// RMS of the model in use, none without one.
CheckResult judgeCheck(std::vector<CheckedPoint> points, std::optional<double> modelRms);

// Runs the check with `count` positions (kFewestCheckPoints to
// kMostCheckPoints) and the main window's exposure and binning. Each point's
// line and the summary go to the status pane. Stop ends it ("could not run").
CheckResult checkPointing(Context& ctx, int count);

// The newest check kept in `folder`, read back; none when there is none or it
// cannot be read.
std::optional<CheckResult> readLastCheck(const std::string& folder, std::optional<double> modelRms);

// The exit status of `--check-pointing`: 0 passed, 1 failed or no model in
// use, 2 could not run.
int checkExitStatus(CheckVerdict verdict);

}  // namespace vantrel
