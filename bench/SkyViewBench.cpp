// What the sky view costs a run: the whole program on the offscreen platform,
// a one-pass run over 5,000 points with instant devices, with the sky view
// closed and open. The view repaints from the run's own state four times a
// second; the aim is a time per point within 5 % of the closed view's.
// A run takes about 15 s and the machine's speed drifts more than 5 % over
// minutes: compare the two cases in alternating processes (docs/performance.md).
#include "BenchProgram.h"
#include "InstantObservatory.h"
#include "points/PointFile.h"
#include "points/PointLine.h"
#include "run/MappingRun.h"
#include "sky/ui/SkyCanvas.h"
#include "sky/ui/SkyViewWindow.h"
#include "state/Context.h"

#include <benchmark/benchmark.h>
#include <QApplication>
#include <cstdio>

namespace {

vantrel::Program* program = nullptr;

void RunWithSkyView(benchmark::State& state) {
    using namespace vantrel;
    const int count = 5000;
    const bool open = state.range(0) == 1;
    Context& ctx = program->context();
    if (open)
        ctx.seams.windows.show(WindowId::SkyView);
    else
        ctx.seams.windows.close(WindowId::SkyView);
    QApplication::processEvents();
    std::string failure;
    for (auto _ : state) {
        state.PauseTiming();
        for (int i = 0; i < PointTable::kRows; ++i)
            ctx.points[i] = i < count ? PointRow{formatPointLine(i + 1, 90 + (i * 7) % 180, 30 + (i * 3) % 50), false}
                                      : PointRow{"", true};
        publishPointList(ctx, count);
        ctx.main.go.enabled.set(true);
        QApplication::processEvents();
        state.ResumeTiming();

        const RunOutcome outcome = goClicked(ctx);

        if (outcome != RunOutcome::Completed || ctx.state.mappedCount != count)
            failure = "mapped " + std::to_string(ctx.state.mappedCount) + " of " + std::to_string(count);
    }
    if (!failure.empty()) state.SkipWithError(failure.c_str());
    state.counters["per_point"] = benchmark::Counter(static_cast<double>(state.iterations()) * count,
                                                     benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}
BENCHMARK(RunWithSkyView)->ArgName("open")->Arg(0)->Arg(1)->Iterations(1)->Unit(benchmark::kMillisecond)->UseRealTime();

// One refresh of the open view with 5,000 points on the list: the progress
// line, the device positions and a full repaint of the picture.
void RefreshAndPaint(benchmark::State& state) {
    using namespace vantrel;
    Context& ctx = program->context();
    for (int i = 0; i < PointTable::kRows; ++i)
        ctx.points[i] = i < 5000 ? PointRow{formatPointLine(i + 1, (i * 7) % 360, 20 + (i * 3) % 70), false,
                                            static_cast<PointState>(i % 6)}
                                 : PointRow{"", true};
    ctx.points.count = 5000;
    ctx.seams.windows.show(WindowId::SkyView);
    QApplication::processEvents();
    auto* view = qobject_cast<SkyViewWindow*>(QApplication::activeWindow());
    for (QWidget* w : QApplication::topLevelWidgets())
        if (auto* sky = qobject_cast<SkyViewWindow*>(w)) view = sky;
    if (!view) {
        state.SkipWithError("no sky view");
        return;
    }
    for (auto _ : state) {
        ctx.points.changed.notify();
        view->refresh();
        benchmark::DoNotOptimize(view->canvas->picture());
    }
}
BENCHMARK(RefreshAndPaint)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace

int main(int argc, char** argv) {
    vantrel::bench::useOffscreenUnlessSet();
    QApplication app(argc, argv);
    vantrel::bench::BenchProgram bench("[Resume]\r\nmyRetries=1\r\nmyExposure=1\r\nCancelTime=\r\nmySettleTime=0\r\n");
    program = &bench.program();
    vantrel::Context& ctx = program->context();
    ctx.observatory.addBackend("instant", [] { return std::make_unique<vantrel::bench::InstantBackend>(); });
    ctx.store.set("Corvane Vantrel II", "Observatory", "backend", "instant");

    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    for (const auto& text : bench.modal.messages) std::fprintf(stderr, "message box: %s\n", text.c_str());
    return bench.modal.messages.empty() ? 0 : 1;
}
