#pragma once
// How far off the mount has been: the largest angle between where it said it
// pointed and where the plate solve found it, over a model file's points.
// A solve that finds nothing near the mount's position searches once more
// as wide as that, so a mount left unsynced and far off still solves.
#include <optional>
#include <string>
#include <string_view>

namespace vantrel::model {

// Added to the largest offset seen: how much further off the next point may be.
inline constexpr double kRetryMarginDeg = 2;
// A mount off by more than this is searched for blind.
inline constexpr double kBlindBeyondDeg = 30;

// Degrees, over every point of the text that reads (model file or
// TPOINT-style); nothing when none does.
std::optional<double> largestOffsetDeg(std::string_view modelText);

// The radius of the second search: the largest offset plus the margin, or 0
// (blind) when there is no point to go by or the offset is over kBlindBeyondDeg.
double retrySearchRadiusDeg(std::optional<double> largestOffset);

// The same for the model file at `path`; a missing or unreadable file has no points.
double retrySearchRadiusForFile(const std::string& path);

}  // namespace vantrel::model
