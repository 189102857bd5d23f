// Exposures to a good enough model in list order and in the informative
// order: whole runs on the simulated German mount (noise 3" an axis) over the
// generator's density-14 list, each ending once every term's sigma is within
// 1.5". The clock moves only when the run waits, so a seed's figures repeat
// exactly. Prints each seed's exposures and the ratio of the totals.
//
//   informative_order_bench [SEEDS]   (default 8)
#include "SimulatedNight.h"
#include "app/ModelCommands.h"
#include "config/RunOrderSettings.h"
#include "limits/HorizonLimits.h"
#include "points/PointFile.h"
#include "points/PointListDialogCommands.h"
#include "points/SkyGrid.h"
#include "run/MappingRun.h"
#include "state/Context.h"

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>

namespace {

using namespace vantrel;

constexpr double kTargetSigma = 1.5;

struct Night {
    int exposures = 0;
    int mapped = 0;
    bool goodEnough = false;
};

Night runNight(int seed, bool informative) {
    using namespace std::chrono;
    bench::SimulatedNight sky(sys_days{year{2026} / December / 16} + hours{22},
                              {{"mountType", "gem"}, {"noise", "3"}, {"seed", std::to_string(seed)}},
                              {{"myExposure", "5"}}, [informative](Context& ctx) {
                                  RunOrderSettings order;
                                  order.informativeOrder = informative;
                                  order.stopAtSigma = kTargetSigma;
                                  saveRunOrder(ctx.store, order);
                                  installPointingModel(ctx);
                              });
    Context& ctx = sky.ctx;
    loadPointListFields(ctx);
    ctx.pointList.density.set("14");
    loadMeridianClearance(ctx);
    Night night;
    if (generateFromFields(ctx) != kListMade) return night;
    publishPointList(ctx, ctx.points.count);
    sky.clickGo();
    night.mapped = static_cast<int>(ctx.state.mappedCount);
    const std::string& status = ctx.main.statusPane.text();
    for (std::size_t at = status.find("  Img #"); at != std::string::npos; at = status.find("  Img #", at + 1))
        ++night.exposures;
    if (std::getenv("BENCH_DUMP")) std::fputs(status.c_str(), stderr);
    night.goodEnough = status.find("Model good enough") != std::string::npos;
    return night;
}

}  // namespace

int main(int argc, char** argv) {
    const int seeds = argc > 1 ? std::atoi(argv[1]) : 8;
    int listTotal = 0, informativeTotal = 0;
    std::printf("seed  list order  informative  ratio\n");
    for (int seed = 1; seed <= seeds; ++seed) {
        const Night list = runNight(seed, false), informative = runNight(seed, true);
        if (!list.goodEnough || !informative.goodEnough) {
            std::fprintf(stderr, "seed %d: a run ended without a good enough model\n", seed);
            return 1;
        }
        listTotal += list.exposures;
        informativeTotal += informative.exposures;
        std::printf("%4d  %10d  %11d  %5.2f\n", seed, list.exposures, informative.exposures,
                    static_cast<double>(informative.exposures) / list.exposures);
    }
    std::printf("all   %10d  %11d  %5.2f\n", listTotal, informativeTotal,
                static_cast<double>(informativeTotal) / listTotal);
    return 0;
}
