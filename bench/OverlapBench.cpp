// Time under the sky with and without the solve while slewing to the next
// point: one pass over 40 neighbouring points of the generator's list on the
// simulated observatory (German mount, dome waited for, 3 s exposures), on a
// clock that moves only when the run waits, so the figures are simulated
// seconds and repeat exactly. With solveSeconds 0 and 3.
#include "SimulatedNight.h"
#include "config/RunOrderSettings.h"
#include "points/SkyGrid.h"

#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdlib>
#include <string>
#include <vector>

namespace {

using namespace vantrel;

constexpr int kPoints = 40;

struct RunResult {
    double seconds = 0;
    TimeTotals budget;
    std::vector<PointState> states;
};

class OverlapNight : public bench::SimulatedNight {
public:
    explicit OverlapNight(int solveSeconds)
        : SimulatedNight(
              std::chrono::sys_days{std::chrono::year{2026} / std::chrono::March / 20} + std::chrono::hours{22},
              {{"mountType", "gem"}, {"solveSeconds", std::to_string(solveSeconds)}},
              {{"myExposure", "3"}, {"chkWaitForDome", "1"}}) {}

    RunResult runList(bool overlap) {
        ctx.limits.meridianClearance = 5;
        generateRowGrid(ctx, 12, 20, 80, 10, 350);
        std::vector<std::string> lines;
        for (int row = 0; row < kPoints && row < ctx.points.count; ++row) lines.push_back(ctx.points[row].line);
        RunOrderSettings order;
        order.overlap = overlap;
        saveRunOrder(store, order);
        RunResult result;
        result.seconds = run(lines);
        result.budget = ctx.state.progress.budget.totals();
        for (std::size_t i = 0; i < lines.size(); ++i) result.states.push_back(ctx.points[static_cast<int>(i)].state);
        return result;
    }
};

void SolveWhileSlewing(benchmark::State& state) {
    const int solveSeconds = static_cast<int>(state.range(0));
    RunResult off, on;
    std::string failure;
    for (auto _ : state) {
        off = OverlapNight(solveSeconds).runList(false);
        on = OverlapNight(solveSeconds).runList(true);
        if (off.states != on.states) failure = "the two runs mapped different points";
        if (off.states.size() != kPoints) failure = "the generator made too few points";
    }
    if (!failure.empty()) state.SkipWithError(failure.c_str());
    const double points = static_cast<double>(off.states.size());
    int mapped = 0;
    for (PointState s : on.states) mapped += s == PointState::Mapped;
    const TimeTotals& b = off.budget;
    state.counters["off_s_a_point"] = off.seconds / points;
    state.counters["on_s_a_point"] = on.seconds / points;
    state.counters["floor_s_a_point"] =
        (b[TimePhase::Slew] + b[TimePhase::Dome] + b[TimePhase::Settle] + b[TimePhase::Exposure]) / points;
    state.counters["ratio"] = off.seconds > 0 ? on.seconds / off.seconds : 0;
    state.counters["mapped"] = mapped;
    state.counters["on_budget_s"] = on.budget.total();
    state.counters["on_s"] = on.seconds;
}
BENCHMARK(SolveWhileSlewing)
    ->ArgNames({"solveSeconds"})
    ->Args({0})
    ->Args({3})
    ->Iterations(1)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();

}  // namespace

BENCHMARK_MAIN();
