#pragma once
#include "state/PointingCorrection.h"

namespace vantrel {

struct Context;

// Slews the telescope to az/alt (degrees; passed on unchanged unless a
// pointing model is in use, ctx.pointing), waits for the
// dome between the main and the closing slew when "Wait for dome" is on, and
// returns on arrival, on a slew error (shown) or on Stop.
// Automation errors reach the caller with errorContext naming the step.
enum class SlewEnd {
    Ended,    // at the target, or stopped without a slew error
    Aborted,  // the mount reported the slew aborted
    Failed,   // any other slew error
};
SlewEnd slewTo(Context& ctx, double az, double alt);

// slewTo in two halves, for a slew that runs behind other work: the start
// reads the mount's position and issues the slew (asynchronously when
// `behind`, even with "Wait for dome"); the finish waits for it as slewTo does.
struct StartedSlew {
    MountTarget mount;
    bool waitForDome = false;
    bool asynchronous = true;
};
StartedSlew startSlew(Context& ctx, double az, double alt, bool behind);
SlewEnd finishSlew(Context& ctx, const StartedSlew& started);

}  // namespace vantrel
