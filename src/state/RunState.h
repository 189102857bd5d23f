#pragma once
// Values a run shares with the buttons and the timer. Everything runs on the
// one user-interface thread: handlers only set these, the run reads them at
// its checks.
#include "state/RunProgress.h"

#include <string>

namespace vantrel {

struct RunState {
    bool cancelRequested = false;
    bool pauseRequested = false;
    bool settleWaiting = false;
    bool outputSuppressed = false;
    bool cannotContinue = false;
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

    // The point in progress.
    bool northAngleError = false;
    // The image had too few or too many stars to map.
    bool starsRejected = false;
    // The image number of the visit in progress, for the run journal.
    std::string lastImageNumber;
    bool outOfBounds = false;
    int currentBin = 1;
    double exposureSeconds = 0;
    std::string pointAz;   // as cut from the point line, spaces kept
    std::string pointAlt;

    RunProgress progress;
};

}  // namespace vantrel
