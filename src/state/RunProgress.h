#pragma once
// Where the mapping run is, for those who watch it: the pass, the row in
// progress, how many visits have ended and when. The run writes it at its
// steps and tells the listeners; the rows' own states are in the point table.
#include "devices/MotionRates.h"
#include "platform/Observable.h"
#include "state/TimeBudget.h"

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
    // Where the run's time went, on the observatory's clock; "a point" is a visit.
    TimeBudget budget;
    Listeners changed;

    // Visits after which the measured budget replaces the estimate of the moves.
    static constexpr int kMeasuredAfter = 3;

    // The average seconds of a visit beyond its estimated move (settling,
    // exposure, read-out, solving) over the visits so far; none before the first.
    // Once a few visits are done, the moves' share is the measured one.
    std::optional<double> restOfVisitSeconds() const {
        if (visits <= 0) return std::nullopt;
        const double spent = std::chrono::duration<double>(lastVisitEnded - started).count();
        if (const std::optional<double> share = measuredMoveShare()) return spent * (1 - *share) / visits;
        return std::max(0.0, spent - movesSeconds) / visits;
    }
    // The share of the run's time spent waiting for the mount and the dome,
    // once kMeasuredAfter visits are done; none before.
    std::optional<double> measuredMoveShare() const {
        const TimeTotals totals = budget.totals();
        if (visits < kMeasuredAfter || totals.visits < kMeasuredAfter || !(totals.total() > 0)) return std::nullopt;
        return totals.share(TimePhase::Slew) + totals.share(TimePhase::Dome);
    }
    // How much longer the measured moves took than their estimate (the
    // estimate's seconds are the observatory's, the run's the program's);
    // 1 until measured.
    double movesMeasuredOverEstimated() const {
        const std::optional<double> share = measuredMoveShare();
        if (!share || !(movesSeconds > 0)) return 1;
        const double spent = std::chrono::duration<double>(lastVisitEnded - started).count();
        return spent * *share / movesSeconds;
    }
};

}  // namespace vantrel
