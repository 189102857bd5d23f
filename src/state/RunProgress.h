#pragma once
// Where the mapping run is, for those who watch it: the pass, the row in
// progress, how many visits have ended and when. The run writes it at its
// steps and tells the listeners; the rows' own states are in the point table.
#include "platform/Observable.h"

#include <chrono>

namespace vantrel {

enum class RunPhase { Idle, Running, Completed, Cancelled, Abandoned };

struct RunProgress {
    using TimePoint = std::chrono::system_clock::time_point;

    RunPhase phase = RunPhase::Idle;
    int pass = 0;
    int passes = 0;
    // The row in progress, -1 between rows.
    int currentRow = -1;
    // Rows before this one have been visited in this pass.
    int passRow = 0;
    // Visits that reached their end (a skip counts; a visit cut short by Stop does not).
    int visits = 0;
    TimePoint started{};
    TimePoint lastVisitEnded{};
    TimePoint ended{};
    Listeners changed;
};

}  // namespace vantrel
