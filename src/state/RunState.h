#pragma once
// Values a run shares with the buttons and the timer. Everything runs on the
// one user-interface thread: handlers only set these, the run reads them at
// its checks.
#include "state/RunProgress.h"

#include <string>
#include <vector>

namespace vantrel {

// One piece of output kept back: for the status pane and the log, the log
// alone, or the errors pane (counted as an error when written).
struct HeldOutput {
    enum class To { Status, Log, Errors };
    To to;
    std::string text;
};

struct RunState {
    bool cancelRequested = false;
    bool pauseRequested = false;
    bool settleWaiting = false;
    bool outputSuppressed = false;
    // The main window is closing: every wait, the pause wait included, ends.
    bool closing = false;
    // What ends a wait for an outside program (a plate solve, say).
    bool stopping() const { return cancelRequested || closing; }
    // A mapping run's loop is working: its waits end at the cancel time too
    // (config/CancelTime.h).
    bool cancelTimeInWaits = false;
    // A run, Map Cur or Go to point is in progress.
    bool busy = false;
    int errorCount = 0;
    std::string errorContext;
    int passes = 0;
    bool confirmMode = false;
    double mappedCount = 0;

    // The exposure of the run's images, for the time estimates.
    double exposureSeconds = 0;
    // The point in progress. A row whose line cannot be read keeps the last
    // point's texts, and its bounds test reads them.
    std::string pointAz;  // as cut from the point line, spaces kept
    std::string pointAlt;

    RunProgress progress;

    // While set, the status, log and error output lands here instead, to be
    // written when its point's turn comes (a visit begun behind another's).
    std::vector<HeldOutput>* heldOutput = nullptr;
};

}  // namespace vantrel
