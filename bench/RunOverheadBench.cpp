// The program's own time per point in a whole run: a one-pass run over 50,
// 500 and 5,000 points, log, CSV and unmapped files and the status pane
// included, no window. "instant": devices that take no time and draw no
// pictures, so only the program's work is timed (aim: under 1 ms a point,
// flat). "simulator": the simulated observatory at its highest time scale,
// for comparison; its own picture drawing and device waits are included.
#include "InstantObservatory.h"
#include "app/Backends.h"
#include "app/HeadlessSeams.h"
#include "app/MainWindowCommands.h"
#include "points/PointLine.h"
#include "run/MappingRun.h"
#include "state/Context.h"
#include "support/TempDirs.h"

#include <benchmark/benchmark.h>
#include <cstdlib>
#include <sstream>

namespace {

void WholeRun(benchmark::State& state) {
    using namespace vantrel;
    const int count = static_cast<int>(state.range(0));
    const bool instant = state.range(1) == 1;
    std::string failure;
    for (auto _ : state) {
        state.PauseTiming();
        test::TempDir config, data;
        setenv("appdata", data.path().c_str(), 1);
        std::ostringstream sink;
        HeadlessProgram program(config.path(), sink);
        SettingsStore& store = program.store;
        Context& ctx = program.ctx;
        store.setMany("Corvane Vantrel II", "Simulator",
                      {{"timeScale", "1000000"},
                       {"chipWidth", "64"},
                       {"chipHeight", "64"},
                       {"stars", "50000"},
                       {"minSolveStars", "1"},
                       {"readoutSeconds", "0"}});
        store.setMany("Corvane Vantrel II", "Resume", {{"myRetries", "1"}, {"myExposure", "1"}});
        if (instant) {
            ctx.observatory.addBackend("instant", [] { return std::make_unique<bench::InstantBackend>(); });
            store.set("Corvane Vantrel II", "Observatory", "backend", "instant");
        }
        MainWindowCommands logic(ctx);
        logic.startUp();
        ctx.settingsDialog.cancelTime.set("");
        for (int i = 0; i < PointTable::kRows; ++i)
            ctx.points[i] = i < count ? PointRow{formatPointLine(i + 1, 90 + (i * 7) % 180, 30 + (i * 3) % 50), false}
                                      : PointRow{"", true};
        ctx.main.go.enabled.set(true);
        state.ResumeTiming();

        RunOutcome outcome = goClicked(ctx);

        if (outcome != RunOutcome::Completed || ctx.state.mappedCount != count)
            failure = "mapped " + std::to_string(ctx.state.mappedCount) + " of " + std::to_string(count) + "; " +
                      ctx.main.errorsPane.text().substr(0, 300);
    }
    if (!failure.empty()) state.SkipWithError(failure.c_str());
    state.counters["per_point"] = benchmark::Counter(static_cast<double>(state.iterations()) * count,
                                                     benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}
BENCHMARK(WholeRun)
    ->ArgNames({"points", "instant"})
    ->Args({500, 1})
    ->Args({5000, 1})
    ->Args({500, 0})
    ->Iterations(1)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();

}  // namespace

BENCHMARK_MAIN();
