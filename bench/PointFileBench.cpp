// Reading a full point file (5001 lines) and filling the main window's point
// chooser, through the menu item's path with the real window shown. The aim
// is well under 100 ms per read.
#include "app/ui/Program.h"
#include "support/Fakes.h"
#include "support/TempDirs.h"

#include <QApplication>
#include <QComboBox>
#include <benchmark/benchmark.h>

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
    if (program->mainWindow().Combo1->count() != 5001) state.SkipWithError("the chooser is not full");
}
BENCHMARK(ReadFullPointFile)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace

int main(int argc, char** argv) {
    if (!std::getenv("QT_QPA_PLATFORM")) setenv("QT_QPA_PLATFORM", "offscreen", 1);
    QApplication app(argc, argv);

    vantrel::test::TempDir config;
    vantrel::test::TempDir data;
    setenv("appdata", data.path().c_str(), 1);
    unsetenv("APPDATA");
    std::string text;
    for (int i = 0; i < 5001; ++i) {
        char line[64];
        std::snprintf(line, sizeof line, "Map #  %-15d%11.7f      %11.7f\r\n", i, (i * 7) % 360 + 0.25,
                      10 + (i * 3) % 80 + 0.5);
        text += line;
    }
    pointFile = data / "full.dat";
    vantrel::test::writeAll(pointFile, text);

    vantrel::test::FakeModal fakeModal;
    vantrel::Program started(config.path(), &fakeModal);
    started.start();
    QApplication::processEvents();
    program = &started;
    modal = &fakeModal;

    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return fakeModal.messages.empty() ? 0 : 1;
}
