#include "state/TimeBudget.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <vector>

namespace vantrel {

namespace {

constexpr TimePhase kAll[kTimePhases] = {TimePhase::Slew,    TimePhase::Dome,  TimePhase::Settle, TimePhase::Exposure,
                                         TimePhase::ReadOut, TimePhase::Solve, TimePhase::Other};

std::string printed(const char* format, double value) {
    char text[48];
    std::snprintf(text, sizeof text, format, value);
    return text;
}

}  // namespace

const char* timePhaseName(TimePhase phase) {
    switch (phase) {
        case TimePhase::Slew:
            return "slew";
        case TimePhase::Dome:
            return "dome";
        case TimePhase::Settle:
            return "settle";
        case TimePhase::Exposure:
            return "exposure";
        case TimePhase::ReadOut:
            return "read-out";
        case TimePhase::Solve:
            return "solve";
        case TimePhase::Other:
            return "other";
    }
    return "";
}

double TimeTotals::total() const {
    double sum = 0;
    for (double s : seconds) sum += s;
    return sum;
}

std::optional<double> TimeTotals::perVisit() const {
    if (visits <= 0) return std::nullopt;
    return total() / visits;
}

double TimeTotals::share(TimePhase phase) const {
    const double all = total();
    return all > 0 ? (*this)[phase] / all : 0;
}

std::string budgetLine(const TimeTotals& totals) {
    std::string line = "Time: ";
    for (TimePhase phase : kAll) {
        if (phase != TimePhase::Slew) line += ", ";
        line += std::string(timePhaseName(phase)) + " " + printed("%.0f", totals[phase]) + " s";
    }
    const std::optional<double> each = totals.perVisit();
    line += each ? "; " + printed("%.1f", *each) + " s a point." : "; no point yet.";
    return line;
}

std::string budgetShares(const TimeTotals& totals) {
    const std::optional<double> each = totals.perVisit();
    if (!each) return "";
    std::vector<TimePhase> phases(std::begin(kAll), std::end(kAll));
    // Largest first; equal shares keep the phases' own order.
    std::stable_sort(phases.begin(), phases.end(), [&](TimePhase a, TimePhase b) { return totals[a] > totals[b]; });
    std::string line = printed("%.1f", *each) + " s a point";
    bool first = true;
    for (TimePhase phase : phases) {
        const long percent = std::lround(100 * totals.share(phase));
        if (percent <= 0) continue;
        line += (first ? ": " : ", ") + std::string(timePhaseName(phase)) + " " + std::to_string(percent) + " %";
        first = false;
    }
    return line;
}

std::string budgetJournalLine(const TimeTotals& totals) {
    std::string line = "time";
    for (double s : totals.seconds) line += "," + printed("%.3f", s);
    return line + "," + std::to_string(totals.visits);
}

std::optional<TimeTotals> readBudgetJournalLine(const std::string& line) {
    if (line.rfind("time,", 0) != 0) return std::nullopt;
    TimeTotals totals;
    const char* at = line.c_str() + 5;
    for (double& s : totals.seconds) {
        char* end = nullptr;
        s = std::strtod(at, &end);
        if (end == at || *end != ',' || !(s >= 0)) return std::nullopt;
        at = end + 1;
    }
    char* end = nullptr;
    const long visits = std::strtol(at, &end, 10);
    if (end == at || *end != '\0' || visits < 0) return std::nullopt;
    totals.visits = static_cast<int>(visits);
    return totals;
}

void TimeBudget::start(Seconds seconds) {
    seconds_ = std::move(seconds);
    since_ = seconds_();
    phase_ = TimePhase::Other;
    totals_ = {};
}

void TimeBudget::stop() {
    if (!seconds_) return;
    enter(TimePhase::Other);
    seconds_ = nullptr;
}

TimePhase TimeBudget::enter(TimePhase phase) {
    const TimePhase left = phase_;
    if (seconds_) {
        const double now = seconds_();
        totals_[phase_] += std::max(0.0, now - since_);
        since_ = now;
    }
    phase_ = phase;
    return left;
}

TimeTotals TimeBudget::totals() const {
    TimeTotals now = totals_;
    if (seconds_) now[phase_] += std::max(0.0, seconds_() - since_);
    return now;
}

}  // namespace vantrel
