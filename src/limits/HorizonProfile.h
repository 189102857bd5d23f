#pragma once
// The horizon limit profile: for every whole degree of azimuth the lowest
// usable altitude, and the azimuth range in which points are used.
#include <array>
#include <string>

namespace vantrel {

struct Context;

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

    static std::array<std::array<int, 3>, kRows> initialRows();
};

inline constexpr const char* kLimitsSection = "limits";

// Reads rows 0 to 359 (and a point at 360), the azimuth limits and the
// meridian clearance from the store. Each step sets errorContext first; a
// value that is not a 16-bit whole number, or an altitude above 90, raises
// AutomationError and leaves the rows read so far in place.
void loadLimits(Context& ctx);

// Start-up's load: loadLimits, with a failure shown in a message box.
void loadLimitsReporting(Context& ctx);
// That box's text: the step, a line break, "Error #: ", number, " - ", description.
std::string limitsFailureText(const std::string& step, int number, const std::string& description);

// Checks and stores the meridian clearance, stores the profile, fills the
// rows between set points and marks the profile set. False when a meridian
// clearance that is not a number stopped it before anything was stored.
bool setLimits(Context& ctx);

// Puts the run settings' stored meridian clearance in force for the point
// generators (a stored text that does not convert gives 5 and a message).
void loadMeridianClearance(Context& ctx);

// The altitude limit at an azimuth, from the row the azimuth rounds to.
// Raises AutomationError 9 for an azimuth that rounds outside 0 to 360.
int altitudeLimitAt(const HorizonProfile& profile, double azimuth);

// The bounds test: a position against the altitude limit at its azimuth and
// against the azimuth range. The position and the azimuth limits are rounded
// to whole degrees, halves to even, as every use rounds them.
struct BoundsVerdict {
    double azimuth = 0;
    double altitude = 0;
    int altitudeLimit = 0;
    double azLowLimit = 0;
    double azHighLimit = 0;
    bool belowHorizon = false;
    bool belowAzimuthRange = false;
    bool beyondAzimuthRange = false;
    bool outsideAzimuthRange() const { return belowAzimuthRange || beyondAzimuthRange; }
    bool outOfBounds() const { return belowHorizon || outsideAzimuthRange(); }
};
// Raises AutomationError 9 for an azimuth that rounds outside 0 to 360.
BoundsVerdict boundsVerdict(const HorizonProfile& profile, double azimuth, double altitude);

// The filled profile as 361 lines "azimuth,altitude" ended by CR LF.
std::string horizonExportText(const HorizonProfile& profile);

}  // namespace vantrel
