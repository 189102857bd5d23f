// Time under the sky with and without the shortest visiting order: whole
// one-pass runs on the simulated observatory, on a clock that moves only when
// the run waits, so the figures are simulated seconds and repeat exactly.
// Lists of 60 and 200 points from the generator (rows, columns), the same
// shuffled with a fixed seed, and what a second pass sees of the row list
// (every third row open); fork and German mounts; the run waits for a dome
// with no slit and with a 15 degree slit. Also: ordering 1,000 points.
#include "SimulatedNight.h"
#include "config/RunOrderSettings.h"
#include "points/SkyGrid.h"
#include "run/VisitOrder.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <random>
#include <vector>

namespace {

using namespace vantrel;

enum ListKind { Rows, Columns, RowsShuffled, ColumnsShuffled, SecondPass };

struct Night {
    int points;
    bool german;
    int slit;
    ListKind kind;
};

struct RunResult {
    double seconds = 0;
    int mapped = 0;
    std::vector<bool> done;
};

class OrderNight : public bench::SimulatedNight {
public:
    explicit OrderNight(const Night& night)
        : SimulatedNight(
              std::chrono::sys_days{std::chrono::year{2026} / std::chrono::March / 20} + std::chrono::hours{22},
              {{"mountType", night.german ? "gem" : "fork"}, {"slitWidth", std::to_string(night.slit)}},
              {{"myExposure", "5"}, {"chkWaitForDome", "1"}}) {}

    // The generator's list of at least `count` points, cut to `count`.
    std::vector<std::string> generatedList(const Night& night) {
        ctx.limits.meridianClearance = 5;
        for (int density = 4; density <= 50; ++density) {
            const int made = night.kind == Columns || night.kind == ColumnsShuffled
                                 ? generateColumnGrid(ctx, density, 20, 80, 10, 350)
                                 : generateRowGrid(ctx, density, 20, 80, 10, 350);
            if (made != kListMade || ctx.points.count < night.points) continue;
            std::vector<std::string> lines;
            for (int row = 0; row < night.points; ++row) lines.push_back(ctx.points[row].line);
            return lines;
        }
        return {};
    }

    RunResult runList(const std::vector<std::string>& lines, const Night& night, bool shortest) {
        saveRunOrder(store, RunOrderSettings{shortest, 0});
        std::vector<bool> done;
        for (std::size_t i = 0; i < lines.size(); ++i) done.push_back(night.kind == SecondPass && i % 3 != 0);
        RunResult result;
        result.seconds = run(lines, done);
        result.mapped = ctx.state.mappedCount;
        for (std::size_t i = 0; i < lines.size(); ++i) result.done.push_back(ctx.points[static_cast<int>(i)].done);
        return result;
    }
};

void TimeUnderTheSky(benchmark::State& state) {
    const Night night{static_cast<int>(state.range(0)), state.range(1) == 1, static_cast<int>(state.range(2)),
                      static_cast<ListKind>(state.range(3))};
    RunResult off, on;
    std::string failure;
    for (auto _ : state) {
        std::vector<std::string> lines = OrderNight(night).generatedList(night);
        if (static_cast<int>(lines.size()) != night.points) {
            failure = "the generator made too few points";
            break;
        }
        if (night.kind == RowsShuffled || night.kind == ColumnsShuffled)
            std::shuffle(lines.begin(), lines.end(), std::mt19937(20261216));
        off = OrderNight(night).runList(lines, night, false);
        on = OrderNight(night).runList(lines, night, true);
        if (off.mapped != on.mapped || off.done != on.done) failure = "the two runs mapped different points";
    }
    if (!failure.empty()) state.SkipWithError(failure.c_str());
    state.counters["off_s"] = off.seconds;
    state.counters["on_s"] = on.seconds;
    state.counters["ratio"] = off.seconds > 0 ? on.seconds / off.seconds : 0;
    state.counters["mapped"] = on.mapped;
}
BENCHMARK(TimeUnderTheSky)
    ->ArgNames({"points", "gem", "slit", "list"})
    ->ArgsProduct({{60, 200}, {0, 1}, {0, 15}, {Rows, Columns, RowsShuffled, ColumnsShuffled, SecondPass}})
    ->Iterations(1)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();

// Ordering alone: 1,000 points scattered over the sky, German mount, dome with a slit.
void Ordering1000(benchmark::State& state) {
    std::mt19937 random(1000);
    std::uniform_real_distribution<double> az(0, 360), alt(20, 85);
    std::vector<SkyPlace> places;
    for (int i = 0; i < 1000; ++i) places.push_back({az(random), alt(random)});
    MotionRates rates;
    rates.germanMount = true;
    rates.waitForDome = true;
    rates.slitWidth = 15;
    for (auto _ : state) benchmark::DoNotOptimize(shortestOrder(rates, {{180, 30}, 180}, places));
}
BENCHMARK(Ordering1000)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
