// Time under the sky with and without the solve while slewing to the next
// point: one pass over 40 neighbouring points of the generator's list on the
// simulated observatory (German mount, dome waited for, 3 s exposures), on a
// clock that moves only when the run waits, so the figures are simulated
// seconds and repeat exactly. With solveSeconds 0 and 3.
#include "app/Backends.h"
#include "app/MainWindowCommands.h"
#include "config/RunOrderSettings.h"
#include "points/PointFile.h"
#include "points/SkyGrid.h"
#include "run/MappingRun.h"
#include "sim/SimBackend.h"
#include "state/Context.h"
#include "support/ScriptedContext.h"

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

class SimulatedNight {
public:
    explicit SimulatedNight(int solveSeconds) {
        setenv("appdata", data.path().c_str(), 1);
        unsetenv("APPDATA");
        using namespace std::chrono;
        clock.time = sys_days{year{2026} / March / 20} + hours{22};
        store.setMany("Corvane Vantrel II", "Simulator",
                      {{"timeScale", "1"},
                       {"chipWidth", "64"},
                       {"chipHeight", "64"},
                       {"stars", "50000"},
                       {"minSolveStars", "1"},
                       {"catalogueFolder", ""},
                       {"keepImages", "2"},
                       {"mountType", "gem"},
                       {"solveSeconds", std::to_string(solveSeconds)}});
        store.setMany("Corvane Vantrel II", "Resume",
                      {{"myRetries", "1"}, {"myExposure", "3"}, {"chkWaitForDome", "1"}, {"mySettleTime", "0"}});
        addObservatoryBackends(ctx);
        events.onWait = [this] { clock.time += std::chrono::milliseconds(50); };
        logic.startUp();
        ctx.settingsDialog.cancelTime.set("");
    }

    RunResult run(bool overlap) {
        ctx.limits.meridianClearance = 5;
        generateRowGrid(ctx, 12, 20, 80, 10, 350);
        std::vector<std::string> lines;
        for (int row = 0; row < kPoints && row < ctx.points.count; ++row) lines.push_back(ctx.points[row].line);
        RunOrderSettings order;
        order.overlap = overlap;
        saveRunOrder(store, order);
        for (auto& row : ctx.points.rows) row = PointRow{"", true};
        for (std::size_t i = 0; i < lines.size(); ++i) ctx.points[static_cast<int>(i)] = PointRow{lines[i], false};
        publishPointList(ctx, static_cast<int>(lines.size()));
        ctx.main.go.enabled.set(true);
        sim::SimObservatory& world = dynamic_cast<sim::SimBackend&>(*ctx.observatory.currentBackend()).observatory();
        const double start = world.clock().seconds();
        goClicked(ctx);
        RunResult result;
        result.seconds = world.clock().seconds() - start;
        result.budget = ctx.state.progress.budget.totals();
        for (std::size_t i = 0; i < lines.size(); ++i) result.states.push_back(ctx.points[static_cast<int>(i)].state);
        return result;
    }

    test::ScriptedContext scripted;
    test::TempDir data;
    SettingsStore& store = scripted.store;
    test::FakeEventPump& events = scripted.events;
    test::FakeClock& clock = scripted.clock;
    Context& ctx = scripted.ctx;
    MainWindowCommands logic{ctx};
};

void SolveWhileSlewing(benchmark::State& state) {
    const int solveSeconds = static_cast<int>(state.range(0));
    RunResult off, on;
    std::string failure;
    for (auto _ : state) {
        off = SimulatedNight(solveSeconds).run(false);
        on = SimulatedNight(solveSeconds).run(true);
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
