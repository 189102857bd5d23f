#pragma once
// The sky view's progress line and bar, worked out from the point table and
// the run's progress at the time given.
#include "state/RunProgress.h"

#include <chrono>
#include <optional>
#include <string>

namespace vantrel {

struct Context;

struct RunSummary {
    RunPhase phase = RunPhase::Idle;
    int pass = 0, passes = 0;
    bool paused = false;
    // Rows of the list, and how many of them are in each state.
    int inList = 0;
    int mapped = 0, failed = 0, rejected = 0, skipped = 0;
    // Visits that have ended, and visits still to come if no more fail:
    // the open rows ahead in this pass, and those behind when a pass remains.
    // Before a run: the rows done (by a resumed journal) and those open.
    int visitsDone = 0, visitsLeft = 0;
    std::chrono::seconds elapsed{0};
    // The estimated moves through the visits left, in their order, plus the
    // average of the rest of a visit so far times the visits left, less what
    // the visit in progress has used of its share. Only while running, and
    // once a visit has ended.
    std::optional<std::chrono::seconds> left;
    // "26.1 s a point: slew 31 %, exposure 38 %, ..." once a visit has ended.
    std::string timeShares;
    // The pointing model's sky RMS after the fit, in arc seconds, when the
    // model file has one.
    std::optional<double> modelRms;
};

RunSummary summarizeRun(const Context& ctx, std::chrono::system_clock::time_point now);

// "Pass 1 of 2: 12 / 200 mapped, 3 failed, 1 rejected, 2 skipped. Elapsed 0:05:12, about 1:10:00 left."
// Before a run with rows done: "24 of 60 points done by an earlier run: 20 / 60 mapped, ...".
// Once a visit has ended, the time budget follows: " 26.1 s a point: slew 31 %, exposure 38 %, ...".
// With a model fit it ends " Model RMS 4.2″."
std::string progressLine(const RunSummary& summary);

// Visits done of all visits, 0 to 100; 100 once a run has completed.
int progressPercent(const RunSummary& summary);

// H:MM:SS
std::string durationText(std::chrono::seconds duration);

}  // namespace vantrel
