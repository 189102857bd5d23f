// What a click on a point costs in the pointing-model window: the whole
// program on the offscreen platform with the window open on a model file of
// 200 points, a click on a point's pixel in the map (left out, then taken
// back on the next round), the fit redone and the window painted again:
// table, notes, map and both plots. Goal: under 100 ms.
#include "BenchProgram.h"
#include "model/ui/ModelWindow.h"
#include "model/ui/ResidualMapCanvas.h"
#include "state/Context.h"
#include "support/ModelFiles.h"

#include <benchmark/benchmark.h>
#include <QApplication>
#include <QTest>
#include <cstdio>
#include <filesystem>

namespace {

vantrel::bench::BenchProgram* bench = nullptr;

void ClickRefitAndPaint(benchmark::State& state) {
    using namespace vantrel;
    const int points = static_cast<int>(state.range(0));
    const std::string folder = bench->data / "Vantrel/Simulator";
    std::filesystem::create_directories(folder);
    test::writeAll(folder + "/model.csv", test::madeUpModelFile({.points = points, .wild = 7}));
    std::filesystem::remove(folder + "/model.csv.excluded");
    Context& ctx = bench->program().context();
    ctx.seams.windows.show(WindowId::ModelView);
    QApplication::processEvents();
    auto* view = bench->program().mainWindow().findChild<ModelWindow*>("frmModel");
    if (!view) {
        state.SkipWithError("no pointing model window");
        return;
    }
    view->refresh();
    const auto at = view->map->pixelOf(7);
    if (!at) {
        state.SkipWithError("point 8 not on the map");
        return;
    }
    for (auto _ : state) {
        QTest::mouseClick(view->map, Qt::LeftButton, Qt::NoModifier, at->toPoint());
        // The charts' scene takes its changes from posted events; then
        // every widget of the window is painted.
        QApplication::processEvents();
        view->repaint();
    }
    ctx.seams.windows.close(WindowId::ModelView);
    QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}
BENCHMARK(ClickRefitAndPaint)->ArgName("points")->Arg(40)->Arg(200)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace

int main(int argc, char** argv) {
    vantrel::bench::useOffscreenUnlessSet();
    QApplication app(argc, argv);
    vantrel::bench::BenchProgram program;
    bench = &program;

    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    for (const auto& text : program.modal.messages) std::fprintf(stderr, "message box: %s\n", text.c_str());
    return program.modal.messages.empty() ? 0 : 1;
}
