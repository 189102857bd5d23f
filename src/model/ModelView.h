#pragma once
// What the pointing-model window shows, worked out from an analysis: the
// term table, the report's lines after it, each point's residual for the
// plots and the map, and which point a click is on.
#include "model/ModelAnalysis.h"

#include <cstddef>
#include <optional>
#include <string>
#include <vector>

namespace vantrel::model {

struct TermRow {
    std::string name, value, sigma;  // arc seconds, as in the report
};
std::vector<TermRow> termRows(const ModelAnalysis& analysis);

// The report's lines after the terms: the sky RMS, the population SD, the
// points fitted, then warnings, outliers and skipped lines. "" without a fit.
std::string reportNotes(const ModelAnalysis& analysis);

struct ResidualPoint {
    std::size_t sample = 0;
    double haHours = 0;  // the mount's hour angle, -12 to 12, growing westward
    double decDeg = 0;
    SkyShift shift;
    bool excluded = false, outlier = false;
    bool leftOutAutomatically = false;  // a gross outlier, left out without the user
};

// Every sample's residual: before the fit (the recorded offset) or after it
// (what the fitted model leaves of it); before when there is no fit.
// `excluded` is by sample.
std::vector<ResidualPoint> residualPoints(const ModelAnalysis& analysis, const std::vector<bool>& excluded,
                                          bool afterFit);

struct AzAlt {
    double azDeg = 0, altDeg = 0;  // azimuth from north through east
};

// Where the mount said the sample's point was: the azimuth and altitude it
// recorded, or, in files without them, those of its hour angle and
// declination at its latitude.
AzAlt mountAzAlt(const ModelAnalysis& analysis, std::size_t sample);

// Where the optics point when moved from `place` by `shift`.
AzAlt shiftedAzAlt(const MountPlace& place, const SkyShift& shift);

// The smallest of 1, 2 and 5 times a power of ten that is at least `value`;
// 1 for nothing positive. For scale bars and plot limits.
double roundedUp(double value);

struct ScreenPoint {
    double x = 0, y = 0;
};

// How near a click must come to a point on the map or a plot to pick it.
inline constexpr double kPickPixels = 8;

// The index of the point nearest `click` no farther than `within`; the
// first of equals. Nothing when none is that near.
std::optional<std::size_t> nearestPoint(const std::vector<ScreenPoint>& points, ScreenPoint click, double within);

}  // namespace vantrel::model
