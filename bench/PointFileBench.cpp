// Reading a full point file (5001 lines) and filling the main window's point
// chooser, through the menu item's path with the real window shown. The aim
// is well under 100 ms per read.
#include "BenchProgram.h"
#include "support/Fakes.h"
#include "support/TempDirs.h"

#include <benchmark/benchmark.h>
#include <QApplication>
#include <QComboBox>

#include <cstdio>
#include <cstdlib>

namespace {

vantrel::Program* program = nullptr;
vantrel::test::FakeModal* modal = nullptr;
std::string pointFile;

void ReadFullPointFile(benchmark::State& state) {
    for (auto _ : state) {
        modal->fileChoices.push_back(pointFile);
        program->logic().selectInputFile();
        QApplication::processEvents();  // the chooser widget is refilled and painted
    }
    if (program->mainWindow().pointChooser->count() != 5001) state.SkipWithError("the chooser is not full");
}
BENCHMARK(ReadFullPointFile)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace

int main(int argc, char** argv) {
    vantrel::bench::useOffscreenUnlessSet();
    QApplication app(argc, argv);
    vantrel::bench::BenchProgram bench;
    program = &bench.program();
    modal = &bench.modal;

    std::string text;
    for (int i = 0; i < 5001; ++i) {
        char line[64];
        std::snprintf(line, sizeof line, "Map #  %-15d%11.7f      %11.7f\r\n", i, (i * 7) % 360 + 0.25,
                      10 + (i * 3) % 80 + 0.5);
        text += line;
    }
    pointFile = bench.data / "full.dat";
    vantrel::test::writeAll(pointFile, text);

    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return bench.modal.messages.empty() ? 0 : 1;
}
