// Cost of one status line through the real path (core pane, shown widget,
// event processing, run log) as the pane grows. A line should cost about the
// same at 100,000 lines as at 1,000.
#include "BenchProgram.h"
#include "config/Output.h"
#include "support/Fakes.h"
#include "support/TempDirs.h"

#include <benchmark/benchmark.h>
#include <QApplication>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <string>
#include <vector>

namespace {

vantrel::Program* program = nullptr;

double threadCpuSeconds() {
    timespec t{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_nsec) / 1e9;
}

std::string statusLine(int n) {
    const long long k = n;  // the products below pass the range of int
    char text[96];
    std::snprintf(text, sizeof text, "Position #%05d: slewing to Az %.2f, Alt %.2f\r\n", n % 100000,
                  static_cast<double>(k * 7919 % 36000) / 100.0, static_cast<double>(k * 104729 % 9000) / 100.0);
    return text;
}

// Empty pane and log, all pending painting done: each run starts the same.
void startEmpty(vantrel::Context& ctx) {
    ctx.main.statusPane.clear();
    QApplication::processEvents();
    std::error_code ec;
    std::filesystem::remove(ctx.settings.logFolder + std::string(vantrel::kLogFileName), ec);
}

void AppendStatusLines(benchmark::State& state) {
    vantrel::Context& ctx = program->context();
    const int count = static_cast<int>(state.range(0));
    std::vector<std::string> lines;
    lines.reserve(count);
    std::size_t characters = 0;
    for (int i = 0; i < count; ++i) {
        lines.push_back(statusLine(i));
        characters += lines.back().size();
    }
    // The last 1,000 lines are timed apart: within one run they show whether
    // a line costs more once the pane is full.
    const int tailFrom = count - std::min(count, 1000);
    double tailSeconds = 0;
    // Each log line is synced to disk, so wall time mostly follows the disk;
    // the CPU time shows the pane's own share apart from it.
    double cpuSeconds = 0;

    for (auto _ : state) {
        state.PauseTiming();
        startEmpty(ctx);
        state.ResumeTiming();
        const double cpuStart = threadCpuSeconds();
        for (int i = 0; i < tailFrom; ++i) vantrel::appendStatus(ctx, lines[i]);
        const auto tailStart = std::chrono::steady_clock::now();
        for (int i = tailFrom; i < count; ++i) vantrel::appendStatus(ctx, lines[i]);
        tailSeconds += std::chrono::duration<double>(std::chrono::steady_clock::now() - tailStart).count();
        cpuSeconds += threadCpuSeconds() - cpuStart;
    }
    if (ctx.main.statusPane.text().size() != characters) state.SkipWithError("the pane did not take every line");

    const double total = static_cast<double>(state.iterations()) * count;
    state.SetItemsProcessed(static_cast<int64_t>(total));
    state.counters["per_line"] = benchmark::Counter(total, benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
    state.counters["last1k_per_line"] =
        benchmark::Counter(tailSeconds / (static_cast<double>(state.iterations()) * (count - tailFrom)));
    state.counters["cpu_per_line"] = benchmark::Counter(cpuSeconds / total);
}

// Fewer runs for the larger panes so that the whole program stays short.
BENCHMARK(AppendStatusLines)->Arg(1000)->Iterations(10)->UseRealTime()->Unit(benchmark::kMillisecond);
BENCHMARK(AppendStatusLines)->Arg(10000)->Iterations(3)->UseRealTime()->Unit(benchmark::kMillisecond);
BENCHMARK(AppendStatusLines)->Arg(100000)->Iterations(1)->UseRealTime()->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
    vantrel::bench::useOffscreenUnlessSet();
    QApplication app(argc, argv);
    vantrel::bench::BenchProgram bench;
    vantrel::Program& started = bench.program();
    vantrel::test::FakeModal& modal = bench.modal;
    program = &started;

    // Warm-up (fonts, first paint) outside every measurement.
    for (int i = 0; i < 200; ++i) vantrel::appendStatus(started.context(), statusLine(i));

    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    for (const auto& text : modal.messages) std::fprintf(stderr, "message box: %s\n", text.c_str());
    return modal.messages.empty() ? 0 : 1;
}
