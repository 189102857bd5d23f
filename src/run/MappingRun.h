#pragma once
// The mapping run: GO, the run's preparation, the loop over the point list
// pass after pass and the bounds test; the cancel time is config/CancelTime.h.
#include <string>

namespace vantrel {

struct Context;

enum class RunOutcome {
    Completed,   // ended with "Mapping complete."
    Cancelled,   // Stop, Exit, error limit or cancel time
    Abandoned,   // an error box ended it
    GoodEnough,  // every term's sigma reached [Run] stopAtSigma; rows may be open
};

// The GO button: applies the limits when they never were, disables GO and
// runs performRun. While it runs the commands that would disturb it are
// disabled.
RunOutcome goClicked(Context& ctx);

// Prepare, open the observatory, run the loop, park when asked, close.
RunOutcome performRun(Context& ctx);

// Resets the run state and takes the run's values; also used by the
// single-point commands.
void prepareRun(Context& ctx);

// Visits the open rows pass after pass. Errors outside its own handlers after
// the first point reach the caller.
RunOutcome runTargetLoop(Context& ctx);

// True (and " - SKIP" shown) when the point is below the horizon or outside
// the azimuth limits; ends the status line. Raises AutomationError for texts
// that are not numbers or an azimuth that rounds outside 0 to 360.
bool checkBounds(Context& ctx, const std::string& az, const std::string& alt);

}  // namespace vantrel
