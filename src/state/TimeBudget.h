#pragma once
// Where a run's time goes: one clock that is always in exactly one phase, so
// the phases add up to the time the budget has run. The waits switch it to
// the phase they wait in (PhaseScope) and back when they end; "other" is what
// no wait claimed.
#include <array>
#include <functional>
#include <optional>
#include <string>

namespace vantrel {

enum class TimePhase { Slew, Dome, Settle, Exposure, ReadOut, Solve, Other };
inline constexpr int kTimePhases = 7;

// "slew", "dome", "settle", "exposure", "read-out", "solve", "other".
const char* timePhaseName(TimePhase phase);

// Seconds in each phase, and the visits they were spent on.
struct TimeTotals {
    std::array<double, kTimePhases> seconds{};
    int visits = 0;

    double& operator[](TimePhase phase) { return seconds[static_cast<int>(phase)]; }
    double operator[](TimePhase phase) const { return seconds[static_cast<int>(phase)]; }
    double total() const;
    // Seconds a visit; none before the first visit.
    std::optional<double> perVisit() const;
    // The share of the whole, 0 to 1; 0 when nothing was counted.
    double share(TimePhase phase) const;
};

// "Time: slew 812 s, dome 95 s, settle 0 s, exposure 660 s, read-out 132 s, solve 71 s, other 12 s; 26.1 s a point."
// Without a visit it ends "; no point yet."
std::string budgetLine(const TimeTotals& totals);
// "26.1 s a point: slew 31 %, exposure 38 %, ..." with the phases that took
// time, largest first; empty before the first visit.
std::string budgetShares(const TimeTotals& totals);

// The journal's line of a run's totals, "time,<seconds of each phase>,<visits>",
// and back; none when the line is not one.
std::string budgetJournalLine(const TimeTotals& totals);
std::optional<TimeTotals> readBudgetJournalLine(const std::string& line);

class TimeBudget {
public:
    using Seconds = std::function<double()>;

    // Starts counting anew on `seconds` (the observatory's own seconds), in "other".
    void start(Seconds seconds);
    // Counts the time up to now and stops; the totals stay.
    void stop();
    bool running() const { return static_cast<bool>(seconds_); }

    // Counts the time so far to the phase it was in, then goes on in `phase`;
    // gives the phase it leaves.
    TimePhase enter(TimePhase phase);
    TimePhase phase() const { return phase_; }
    void visitEnded() { ++totals_.visits; }

    // The totals up to now.
    TimeTotals totals() const;

private:
    Seconds seconds_;
    double since_ = 0;
    TimePhase phase_ = TimePhase::Other;
    TimeTotals totals_;
};

// The budget in `phase` while it lives, then back in the phase it found.
class PhaseScope {
public:
    PhaseScope(TimeBudget& budget, TimePhase phase) : budget_(budget), before_(budget.enter(phase)) {}
    ~PhaseScope() { end(); }
    // Back in the phase it found now, not at the end of the scope.
    void end() {
        if (ended_) return;
        ended_ = true;
        budget_.enter(before_);
    }
    PhaseScope(const PhaseScope&) = delete;
    PhaseScope& operator=(const PhaseScope&) = delete;

private:
    TimeBudget& budget_;
    TimePhase before_;
    bool ended_ = false;
};

}  // namespace vantrel
