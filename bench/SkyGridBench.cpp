// Making the largest list the point list dialog accepts: the row grid at
// density 50 over the widest range, with the smallest cluster. Make List
// pressed in the open dialog: every point goes into its list view widget,
// then the main window's point chooser is refilled and the values stored.
#include "BenchProgram.h"
#include "points/PointListDialogCommands.h"
#include "points/SkyGrid.h"
#include "state/Context.h"

#include <benchmark/benchmark.h>
#include <QAction>
#include <QApplication>
#include <QComboBox>

namespace {

vantrel::Program* program = nullptr;

void setLargestAccepted(vantrel::PointListFields& f) {
    f.density.set("50");
    f.lowAltitude.set("-32768");  // no lower bound is checked; clipped to 1
    f.highAltitude.set("85");
    f.lowAzimuth.set("5");
    f.highAzimuth.set("354");
    f.altitudeFirst.set(false);
    f.eastFirst.set(true);
    f.startWithCluster.set(true);
    f.clusterRadius.set("0.51");
}

void LargestAcceptedList(benchmark::State& state) {
    vantrel::Context& ctx = program->context();
    setLargestAccepted(ctx.pointList);
    if (vantrel::validateInputs(ctx) != 1) {
        state.SkipWithError("the dialog refuses these values");
        return;
    }
    for (auto _ : state) {
        vantrel::makeListClicked(ctx);
        QApplication::processEvents();  // the widgets are refilled and painted
    }
    if (!ctx.pointList.saveToFile.enabled.get()) state.SkipWithError("no list made");
    state.counters["points"] = program->mainWindow().pointChooser->count();
}
BENCHMARK(LargestAcceptedList)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace

int main(int argc, char** argv) {
    vantrel::bench::useOffscreenUnlessSet();
    QApplication app(argc, argv);
    vantrel::bench::BenchProgram bench;
    program = &bench.program();
    program->context().settings.onTop = true;  // the dialog opens without blocking
    program->mainWindow().tools_points->trigger();
    QApplication::processEvents();
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return bench.modal.messages.empty() ? 0 : 1;
}
