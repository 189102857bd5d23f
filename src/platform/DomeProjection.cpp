#include "platform/DomeProjection.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace vantrel {

DiskPosition project(double azimuthDeg, double altitudeDeg) {
    const double radius = (90.0 - std::clamp(altitudeDeg, 0.0, 90.0)) / 90.0;
    const double az = azimuthDeg * std::numbers::pi / 180.0;
    // Seen from below, east is on the left of north.
    return {-radius * std::sin(az), -radius * std::cos(az)};
}

}  // namespace vantrel
