#include "sky/RunSummary.h"

#include "run/PassOrder.h"
#include "state/Context.h"

#include <algorithm>
#include <cstdio>
#include <optional>
#include <vector>

namespace vantrel {

namespace {

using std::chrono::duration_cast;
using std::chrono::seconds;

std::string plural(int count, const char* one, const char* many) {
    return std::to_string(count) + " " + (count == 1 ? one : many);
}

std::string counts(const RunSummary& s) {
    return std::to_string(s.mapped) + " / " + std::to_string(s.inList) + " mapped, " + std::to_string(s.failed) +
           " failed, " + std::to_string(s.rejected) + " rejected, " + std::to_string(s.skipped) + " skipped";
}

std::string passText(const RunSummary& s) {
    return "pass " + std::to_string(s.pass) + " of " + std::to_string(s.passes);
}

// The open rows still to be visited, in the order of the visits: those ahead
// in this pass, then, when a pass remains, those behind.
std::vector<int> rowsLeft(const Context& ctx) {
    const RunProgress& progress = ctx.state.progress;
    const PointTable& table = ctx.points;
    std::vector<int> left;
    std::vector<bool> ahead(PointTable::kRows, false);
    if (progress.passOrder.empty()) {
        for (int row = std::max(0, progress.passRow); row < PointTable::kRows; ++row) ahead[row] = true;
        for (int row = 0; row < PointTable::kRows; ++row)
            if (ahead[row] && !table[row].done) left.push_back(row);
    } else {
        for (std::size_t step = static_cast<std::size_t>(std::max(0, progress.passRow));
             step < progress.passOrder.size(); ++step) {
            const int row = progress.passOrder[step];
            ahead[row] = true;
            if (!table[row].done) left.push_back(row);
        }
    }
    if (progress.pass < progress.passes)
        for (int row = 0; row < PointTable::kRows; ++row)
            if (!ahead[row] && !table[row].done) left.push_back(row);
    return left;
}

// The estimated seconds of the moves through `rows` from the last visit's point.
double movesLeftSeconds(const Context& ctx, const std::vector<int>& rows) {
    const RunProgress& progress = ctx.state.progress;
    if (!progress.placeKnown) return 0;
    MountPlace here{{progress.lastAz, progress.lastAlt}, progress.lastDomeAz};
    double seconds = 0;
    for (int row : rows)
        if (const std::optional<SkyPlace> place = placeOfRow(ctx.points, row))
            seconds += moveSeconds(progress.rates, here, *place);
    return seconds;
}

}  // namespace

std::string durationText(seconds duration) {
    const long long total = std::max<long long>(0, duration.count());
    char text[32];
    std::snprintf(text, sizeof text, "%lld:%02lld:%02lld", total / 3600, total / 60 % 60, total % 60);
    return text;
}

RunSummary summarizeRun(const Context& ctx, std::chrono::system_clock::time_point now) {
    const RunProgress& progress = ctx.state.progress;
    const PointTable& table = ctx.points;
    RunSummary s;
    s.phase = progress.phase;
    s.pass = progress.pass;
    s.passes = progress.passes;
    s.paused = progress.phase == RunPhase::Running && ctx.state.pauseRequested;
    s.inList = std::clamp(table.count, 0, PointTable::kRows);
    for (int row = 0; row < s.inList; ++row) {
        switch (table[row].state) {
            case PointState::Mapped:
                ++s.mapped;
                break;
            case PointState::Failed:
                ++s.failed;
                break;
            case PointState::RejectedStars:
            case PointState::RejectedNorthAngle:
                ++s.rejected;
                break;
            case PointState::Skipped:
                ++s.skipped;
                break;
            case PointState::Waiting:
                break;
        }
    }
    if (s.phase == RunPhase::Idle) {
        // Rows a resumed journal marked done count before the run goes on.
        for (int row = 0; row < s.inList; ++row) ++(table[row].done ? s.visitsDone : s.visitsLeft);
        return s;
    }

    s.timeShares = budgetShares(progress.budget.totals());
    s.visitsDone = progress.visits;
    const std::vector<int> left = rowsLeft(ctx);
    s.visitsLeft = static_cast<int>(left.size());
    const auto until = s.phase == RunPhase::Running ? now : progress.ended;
    s.elapsed = duration_cast<seconds>(until - progress.started);
    if (s.phase == RunPhase::Running && s.visitsDone > 0) {
        // The moves by their estimate, the rest of a visit by the average so far.
        using Seconds = std::chrono::duration<double>;
        const Seconds ownPerVisit(progress.restOfVisitSeconds().value_or(0));
        const auto perVisit = (progress.lastVisitEnded - progress.started) / s.visitsDone;
        const auto intoVisit = std::clamp(now - progress.lastVisitEnded, decltype(perVisit)::zero(), perVisit);
        const Seconds estimate = ownPerVisit * s.visitsLeft +
                                 Seconds(movesLeftSeconds(ctx, left) * progress.movesMeasuredOverEstimated()) -
                                 intoVisit;
        s.left = duration_cast<seconds>(std::chrono::round<std::chrono::milliseconds>(estimate));
    }
    return s;
}

namespace {

std::string runLine(const RunSummary& s) {
    switch (s.phase) {
        case RunPhase::Idle:
            if (s.inList == 0) return "No point list.";
            if (s.visitsDone > 0)
                return std::to_string(s.visitsDone) + " of " + plural(s.inList, "point", "points") +
                       " done by an earlier run: " + counts(s) + ". GO goes on with the rest.";
            return plural(s.inList, "point", "points") + " in the list. No run yet.";
        case RunPhase::Running: {
            std::string line = "Pass " + std::to_string(s.pass) + " of " + std::to_string(s.passes) + ": " + counts(s) +
                               ". Elapsed " + durationText(s.elapsed) + ", ";
            line += s.left ? "about " + durationText(*s.left) + " left." : "time left not known yet.";
            if (s.paused) line += " Paused.";
            return line;
        }
        case RunPhase::Completed:
            return "Complete after " + plural(s.passes, "pass", "passes") + ": " + counts(s) + ". Took " +
                   durationText(s.elapsed) + ".";
        case RunPhase::Cancelled:
            return "Stopped in " + passText(s) + ": " + counts(s) + ". Ran " + durationText(s.elapsed) + ".";
        case RunPhase::Abandoned:
            return "Ended by an error in " + passText(s) + ": " + counts(s) + ". Ran " + durationText(s.elapsed) + ".";
    }
    return "";
}

}  // namespace

std::string progressLine(const RunSummary& s) {
    std::string line = runLine(s);
    if (!s.timeShares.empty()) line += " " + s.timeShares + ".";
    if (s.modelRms) {
        char rms[32];
        std::snprintf(rms, sizeof rms, " Model RMS %.1f\u2033.", *s.modelRms);
        line += rms;
    }
    return line;
}

int progressPercent(const RunSummary& s) {
    if (s.phase == RunPhase::Completed) return 100;
    const int all = s.visitsDone + s.visitsLeft;
    if (all == 0) return 0;
    return static_cast<int>(100LL * s.visitsDone / all);
}

}  // namespace vantrel
