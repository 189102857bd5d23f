#pragma once
// The sky as a dome seen from below, flattened onto a disk: the zenith in the
// centre, the horizon on the rim, north up and east on the left. The sky view
// and the pointing model's residual map both draw on it.

namespace vantrel {

// A place on the unit disk: the zenith at (0, 0), the horizon at radius 1,
// x to the right and y downwards as on a screen. Altitudes outside 0 to 90
// are held to them.
struct DiskPosition {
    double x = 0, y = 0;
};
DiskPosition project(double azimuthDeg, double altitudeDeg);

}  // namespace vantrel
