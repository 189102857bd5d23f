#pragma once
// The horizon limit profile: for every whole degree of azimuth the lowest
// usable altitude, and the azimuth range in which points are used. Loaded,
// stored, filled and looked up by limits/HorizonLimits.h.
#include <array>

namespace vantrel {

struct HorizonProfile {
    static constexpr int kRows = 361;
    static constexpr int kUnset = -1;
    enum Column { Marker = 0, Altitude = 1, Azimuth = 2 };

    // Column 0: marker of the set point at this row (0 and 1 the end points,
    // 2 and up control points), -1 for none. Column 1: altitude limit.
    // Column 2: azimuth. Row 360 holds a point only when the editor puts one
    // there; until then it has no limit.
    std::array<std::array<int, 3>, kRows> limitPoints = initialRows();
    // Whole degrees when loaded; the editor's bars leave fractions.
    double azLowLimit = 1;
    double azHighLimit = 359;
    bool limitsSet = false;
    bool horizonCheck = false;
    // The meridian clearance in force for the point generators.
    int meridianClearance = 5;

    bool isSetPoint(int row) const { return limitPoints[row][Marker] != kUnset; }

    static std::array<std::array<int, 3>, kRows> initialRows() {
        std::array<std::array<int, 3>, kRows> rows{};
        for (auto& row : rows) row = {kUnset, kUnset, kUnset};
        rows[360] = {kUnset, 0, kUnset};
        return rows;
    }
};

}  // namespace vantrel
