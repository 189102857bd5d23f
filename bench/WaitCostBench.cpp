// Processor time and Stop latency of the waits, with the real window's event
// pump on the wall clock: a 10-second slew, a 10-second exposure and a
// 10-second settling wait, each measured as processor time over wall time;
// then Stop pressed two seconds into each wait (and into a pause), measured
// from the press to the text that shows the stop. Prints a table.
#include "BenchProgram.h"
#include "config/Output.h"
#include "observatory/Connections.h"
#include "observatory/Exposure.h"
#include "observatory/Slewing.h"
#include "points/PointLine.h"
#include "run/MappingRun.h"

#include <sys/resource.h>
#include <QTimer>
#include <chrono>
#include <cstdio>

namespace {

using Clock = std::chrono::steady_clock;
using vantrel::Context;

double cpuSeconds() {
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    auto s = [](timeval t) { return t.tv_sec + t.tv_usec / 1e6; };
    return s(usage.ru_utime) + s(usage.ru_stime);
}

struct Measure {
    double wall = 0, cpu = 0;
};

template <class Work>
Measure measure(Work work) {
    const auto start = Clock::now();
    const double cpu = cpuSeconds();
    work();
    return {std::chrono::duration<double>(Clock::now() - start).count(), cpuSeconds() - cpu};
}

void onePointList(Context& ctx, double az, double alt) {
    for (auto& row : ctx.points.rows) row = vantrel::PointRow{"", true};
    ctx.points[0] = vantrel::PointRow{vantrel::formatPointLine(1, az, alt), false};
}

// Presses Stop `after` seconds from now; gives the time of the press.
std::shared_ptr<Clock::time_point> stopAfter(vantrel::MainWindowCommands& logic, double after) {
    auto pressed = std::make_shared<Clock::time_point>();
    QTimer::singleShot(static_cast<int>(after * 1000), [&logic, pressed] {
        *pressed = Clock::now();
        logic.stopClicked();
    });
    return pressed;
}

// Milliseconds from the press until `text` reaches the status pane or the message line.
double latency(Context& ctx, const std::shared_ptr<Clock::time_point>& pressed, const std::string& text,
               const std::function<void()>& work) {
    Clock::time_point seen{};
    auto paneId = ctx.main.statusPane.listen([&](const vantrel::TextPane::Change& c) {
        if (std::string(c.appended).find(text) != std::string::npos && seen == Clock::time_point{}) seen = Clock::now();
    });
    auto lineId = ctx.main.messageLine.listen([&] {
        if (ctx.main.messageLine.get() == text && seen == Clock::time_point{}) seen = Clock::now();
    });
    work();
    ctx.main.statusPane.unlisten(paneId);
    ctx.main.messageLine.unlisten(lineId);
    return std::chrono::duration<double, std::milli>(seen - *pressed).count();
}

}  // namespace

int main(int argc, char** argv) {
    vantrel::bench::useOffscreenUnlessSet();
    QApplication app(argc, argv);
    // Real time in the simulator; the mount turns 40 degrees in 10 seconds.
    vantrel::bench::BenchProgram bench(
        "[Simulator]\ntimeScale=1\nslewRate=4\nreadoutSeconds=0\n[Resume]\nmyRetries=1\nCancelTime=\n");
    Context& ctx = bench.program().context();
    vantrel::MainWindowCommands& logic = bench.program().logic();
    ctx.settings.waitForDome = false;
    auto fresh = [&] {
        ctx.state.cancelRequested = false;
        ctx.state.pauseRequested = false;
        ctx.main.pause.caption.set("Pause");
    };

    std::printf("%-34s %10s %10s %8s\n", "wait (10 s)", "wall s", "cpu s", "cpu %");
    auto row = [](const char* name, Measure m) {
        std::printf("%-34s %10.2f %10.3f %7.2f%%\n", name, m.wall, m.cpu, 100 * m.cpu / m.wall);
    };

    vantrel::createObjects(ctx);
    vantrel::connectObjects(ctx);
    fresh();
    row("slew, 40 degrees at 4 deg/s", measure([&] { vantrel::slewTo(ctx, 180, 70); }));
    fresh();
    row("exposure, 10 s", measure([&] { vantrel::exposeImage(ctx, 1, 10); }));
    vantrel::releaseObjects(ctx);

    // A run of one point where the telescope already stands: the settling
    // wait is nearly all of it.
    fresh();
    onePointList(ctx, 180, 70);
    ctx.settingsDialog.settleTime.set("10");
    ctx.main.exposure.set("0.01");
    row("settling wait, 10 s (whole run)", measure([&] { vantrel::goClicked(ctx); }));

    std::printf("\n%-34s %10s\n", "Stop pressed 2 s into", "latency ms");
    auto stopRow = [](const char* name, double ms) { std::printf("%-34s %10.1f\n", name, ms); };
    ctx.settingsDialog.settleTime.set("0");
    ctx.main.exposure.set("10");

    fresh();
    onePointList(ctx, 180, 30);  // from 70 back down: a 10 s slew
    auto pressed = stopAfter(logic, 2);
    stopRow("slew", latency(ctx, pressed, "Mapping cancelled.", [&] { vantrel::goClicked(ctx); }));

    fresh();
    onePointList(ctx, 180, 30);
    pressed = stopAfter(logic, 2);
    stopRow("exposure", latency(ctx, pressed, "Mapping cancelled.", [&] { vantrel::goClicked(ctx); }));

    fresh();
    ctx.settingsDialog.settleTime.set("30");
    pressed = stopAfter(logic, 2);
    stopRow("settling wait", latency(ctx, pressed, "Mapping cancelled.", [&] { vantrel::goClicked(ctx); }));

    fresh();
    ctx.settingsDialog.settleTime.set("0");
    ctx.settings.waitForDome = true;
    onePointList(ctx, 300, 30);  // the dome turns 120 degrees
    ctx.store.set("Corvane Vantrel II", "Simulator", "domeRate", "1");
    pressed = stopAfter(logic, 2);
    stopRow("slew with the dome", latency(ctx, pressed, "Mapping cancelled.", [&] { vantrel::goClicked(ctx); }));
    ctx.settings.waitForDome = false;

    fresh();
    onePointList(ctx, 300, 30);
    logic.pauseClicked();  // the run halts before its first point
    pressed = stopAfter(logic, 2);
    stopRow("pause", latency(ctx, pressed, "Mapping cancelled.", [&] { vantrel::goClicked(ctx); }));

    for (const auto& text : bench.modal.messages) std::fprintf(stderr, "message box: %s\n", text.c_str());
    return bench.modal.messages.empty() ? 0 : 1;
}
