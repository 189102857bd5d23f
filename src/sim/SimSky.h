#pragma once
// Time, coordinates and seeded noise of the simulated observatory (its
// pointing error is the program's own model, model/PointingTerms.h). Angles
// in degrees unless a name says otherwise; hour angle grows westward,
// azimuth from north through east.
#include "model/PointingTerms.h"

#include <chrono>
#include <cstdint>
#include <string>

namespace vantrel::sim {

using TimePoint = std::chrono::system_clock::time_point;

// Local mean sidereal time in degrees (0 to 360): GMST (IAU 2006) with UT1
// taken as UTC, plus the east longitude.
double localSiderealDeg(TimePoint when, double longitudeDeg);

void azAltToHaDec(double azDeg, double altDeg, double latitudeDeg, double& haDeg, double& decDeg);
void haDecToAzAlt(double haDeg, double decDeg, double latitudeDeg, double& azDeg, double& altDeg);

double normalizeDeg(double deg);                       // 0 <= result < 360
double normalizeHaDeg(double deg);                     // -180 <= result < 180
double shortestTurnDeg(double fromDeg, double toDeg);  // -180 < result <= 180

// Moves (haDeg, decDeg) by `offset` on the sphere (gnomonic), so that the
// result stays sound near the pole.
void applyOffset(double haDeg, double decDeg, const model::SkyShift& offset, double& outHaDeg, double& outDecDeg);

// Seeded randomness that depends only on its inputs, never on call order.
std::uint64_t mixSeed(std::uint64_t a, std::uint64_t b);
// A standard normal number determined by `key`.
double gaussian(std::uint64_t key);

}  // namespace vantrel::sim
