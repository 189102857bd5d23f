#pragma once
// Where the mapping run is, for those who watch it: the pass, the row in
// progress, how many visits have ended and when. The run writes it at its
// steps and tells the listeners; the rows' own states are in the point table.
#include "devices/MotionRates.h"
#include "platform/Observable.h"

#include <algorithm>
#include <chrono>
#include <optional>
#include <vector>

namespace vantrel {

enum class RunPhase { Idle, Running, Completed, Cancelled, Abandoned };

struct RunProgress {
    using TimePoint = std::chrono::system_clock::time_point;

    RunPhase phase = RunPhase::Idle;
    int pass = 0;
    int passes = 0;
    // The row in progress, -1 between rows.
    int currentRow = -1;
    // Rows before this one have been visited in this pass; with passOrder,
    // the visits of it made so far.
    int passRow = 0;
    // This pass's rows in the order of the visits when the run takes the
    // shortest order; empty: list order.
    std::vector<int> passOrder;
    // Visits that reached their end (a skip counts; a visit cut short by Stop does not).
    int visits = 0;
    TimePoint started{};
    TimePoint lastVisitEnded{};
    TimePoint ended{};
    // The estimate of the moves: how the observatory moves, where the last
    // visit's point was (mount azimuth, altitude, dome azimuth), and the
    // estimated seconds of the moves of the visits so far.
    MotionRates rates;
    bool placeKnown = false;
    double lastAz = 0, lastAlt = 0, lastDomeAz = 0;
    double movesSeconds = 0;
    Listeners changed;

    // The average seconds of a visit beyond its estimated move (settling,
    // exposure, read-out, solving) over the visits so far; none before the first.
    std::optional<double> restOfVisitSeconds() const {
        if (visits <= 0) return std::nullopt;
        const double spent = std::chrono::duration<double>(lastVisitEnded - started).count();
        return std::max(0.0, spent - movesSeconds) / visits;
    }
};

}  // namespace vantrel
