#pragma once
// The order of a pass's visits that an estimate of the moves makes shortest:
// the mount's slews, the dome's turns when the run waits for the dome, and a
// German mount's pier flips. The program's own time per point is too small
// to count.
#include "devices/MotionRates.h"

#include <vector>

namespace vantrel {

struct SkyPlace {
    double az = 0, alt = 0;
};

// Where the mount points and the dome's slit is between two moves.
struct MountPlace {
    SkyPlace at;
    double domeAz = 0;
};

// A German mount aimed here is on the west side of the meridian (hour angle
// 0 or more), where it stands flipped.
bool westOfMeridian(double azDeg);

// Estimated seconds of the move to `to`; `place` becomes where it ends.
double moveSeconds(const MotionRates& rates, MountPlace& place, const SkyPlace& to);

// Estimated seconds of visiting `places` in `order` from `start`.
double orderSeconds(const MotionRates& rates, MountPlace start, const std::vector<SkyPlace>& places,
                    const std::vector<int>& order);

// The indices of `places` in the order estimated shortest from `start`: one side of the meridian
// after the other on a German mount, each side a nearest-neighbour path
// improved by 2-opt. The list's own order 0, 1, ... when that is estimated
// no slower.
std::vector<int> shortestOrder(const MotionRates& rates, const MountPlace& start, const std::vector<SkyPlace>& places);

}  // namespace vantrel
