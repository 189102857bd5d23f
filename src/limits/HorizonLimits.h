#pragma once
// The horizon limit profile's life: loaded from the store, checked, stored and
// filled, and the lookups of the bounds test.
#include "platform/StoreNames.h"
#include "state/HorizonProfile.h"

#include <string>

namespace vantrel {

struct Context;

inline constexpr const char* kLimitsSection = keys::section::limits;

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

// setLimits' filling: each row strictly between two set points (searched
// below 360) gets the straight line's altitude and azimuth, halves to even.
void fillBetweenSetPoints(HorizonProfile& profile);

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
