#pragma once
// The cancel time of day: the check after every row of a mapping run, and
// the same test inside the run's waits, so that a wait that never ends
// cannot outlive it.
namespace vantrel {

struct Context;

// The cancel-time check: true (and cancelRequested set, with its status line)
// when the time of day is past the cancel time. Raises AutomationError 13 for
// a cancel time that is not a whole number where one is needed.
bool cancelTimeReached(Context& ctx);

// Marks the time from here on as one in which a wait in progress (slew, dome,
// settling, exposure, read-out) ends at the cancel time, until destroyed.
class CancelTimeInWaits {
public:
    explicit CancelTimeInWaits(Context& ctx);
    ~CancelTimeInWaits();
    CancelTimeInWaits(const CancelTimeInWaits&) = delete;
    CancelTimeInWaits& operator=(const CancelTimeInWaits&) = delete;

private:
    Context& ctx_;
    bool before_;
};

// Called at every poll of a wait: inside a mapping run, past the cancel time,
// writes the check's status line and sets cancelRequested, so that the wait
// ends as at Stop. Leaves errorContext as it is, and raises nothing: a cancel
// time that is not a whole number is left to the row's own check.
void endWaitAtCancelTime(Context& ctx);

}  // namespace vantrel
