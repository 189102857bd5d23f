// The program's own time per point in a whole run: a one-pass run over 500
// and 5,000 points against the simulated observatory with instant devices
// (a huge time scale, a tiny chip, no settling), log, CSV and unmapped files
// and the status pane included, no window. Aim: under 1 ms per point, flat.
#include "app/Backends.h"
#include "app/HeadlessSeams.h"
#include "app/MainWindow.h"
#include "config/Context.h"
#include "points/PointLine.h"
#include "run/MappingRun.h"
#include "support/TempDirs.h"

#include <benchmark/benchmark.h>
#include <cstdlib>
#include <sstream>

namespace {

void WholeRun(benchmark::State& state) {
    using namespace vantrel;
    const int count = static_cast<int>(state.range(0));
    std::string failure;
    for (auto _ : state) {
        state.PauseTiming();
        test::TempDir config, data;
        setenv("appdata", data.path().c_str(), 1);
        SettingsStore store(config.path());
        store.setMany("Corvane Vantrel II", "Simulator",
                      {{"timeScale", "1e9"}, {"chipWidth", "64"}, {"chipHeight", "64"}, {"stars", "20000"},
                       {"readoutSeconds", "0"}});
        store.setMany("Corvane Vantrel II", "Resume", {{"myRetries", "1"}, {"myExposure", "1"}});
        std::ostringstream sink;
        ConsoleModal modal(sink);
        HeadlessEventPump events;
        NoClipboard clipboard;
        NoWindows windows;
        SystemClock clock;
        Context ctx(store, Seams{modal, events, clipboard, windows, clock});
        addObservatoryBackends(ctx);
        MainWindow logic(ctx);
        logic.startUp();
        ctx.settingsDialog.txtCancelTime.set("");
        for (int i = 0; i < PointTable::kRows; ++i)
            ctx.myPoints[i] = i < count ? PointRow{formatPointLine(i + 1, 90 + (i * 7) % 180, 30 + (i * 3) % 50), false}
                                        : PointRow{"", true};
        ctx.main.Command2.enabled.set(true);
        state.ResumeTiming();

        RunOutcome outcome = goClicked(ctx);

        if (outcome != RunOutcome::Completed || ctx.state.mappedCount != count)
            failure = "mapped " + std::to_string(ctx.state.mappedCount) + " of " + std::to_string(count) + "; " +
                      ctx.main.txtErrors.text().substr(0, 300);
    }
    if (!failure.empty()) state.SkipWithError(failure.c_str());
    state.counters["per_point"] = benchmark::Counter(static_cast<double>(state.iterations()) * count,
                                                     benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}
BENCHMARK(WholeRun)->Arg(500)->Arg(5000)->Iterations(1)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace

BENCHMARK_MAIN();
