#pragma once
// The sky grid generator: a serpentine grid of points over part of the sky,
// made into the active point list and shown in the point list dialog's list
// view. The order options and the cluster radius are read from the dialog's
// fields; the meridian clearance is the one in force (ctx.limits).
#include <string>

namespace vantrel {

struct Context;

inline constexpr int kListMade = 1;
inline constexpr int kDensityRefused = -1;
inline constexpr int kGenerationFailed = 0;

// Rows of equal altitude, east and west of the meridian as two halves.
int generateRowGrid(Context& ctx, int density, int lowAlt, int highAlt, int lowAz, int highAz);
// Columns of equal azimuth; columns inside the meridian clearance are skipped.
int generateColumnGrid(Context& ctx, int density, int lowAlt, int highAlt, int lowAz, int highAz);

// The small dense cluster around the first point, made from list position
// `position` on. Moves `position` past the cluster and returns it. The
// centre is taken by value: when the cluster moves it away from north, the
// calling sweep goes on from its own azimuth.
int generateInitialPoints(Context& ctx, int& position, double centreAlt, double centreAz);

// A coordinate's field of a point line (see coordinateText); a value that
// cannot be written is reported in a message box and gives an empty field.
std::string formatCoordinate(Context& ctx, double value);

}  // namespace vantrel
