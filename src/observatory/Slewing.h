#pragma once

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

}  // namespace vantrel
