#pragma once
// From the pairs of a horizon file to the profile's few whole-degree control
// points: azimuths wrapped, altitudes clamped, sorted, and only as many points
// as keep the filled profile within a degree of the file everywhere.
#include "limits/HorizonFormats.h"

#include <string>
#include <vector>

namespace vantrel {

struct ControlPoint {
    int azimuth = 0;
    int altitude = 0;
};

struct HorizonShape {
    // Rising azimuths, always from 0 to 359.
    std::vector<ControlPoint> points;
    // Says which lines' altitudes were clamped to 0 or 90; empty when none.
    std::string clampNote;
};

// Needs at least one pair.
HorizonShape shapeOf(const std::vector<HorizonPair>& pairs);

// The file's horizon at every whole azimuth 0 to 359, before any reduction:
// straight lines between the wrapped, clamped and sorted pairs, around the
// circle. For a pair that shares its azimuth with another the higher counts.
std::vector<double> horizonAtEachDegree(const std::vector<HorizonPair>& pairs);

}  // namespace vantrel
