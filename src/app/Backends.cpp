#include "app/Backends.h"

#include "config/DataFolder.h"
#include "config/Output.h"
#include "indi/IndiBackend.h"
#include "indi/LibIndiLink.h"
#include "sim/SimBackend.h"
#include "state/Context.h"

namespace vantrel {

void addObservatoryBackends(Context& ctx) {
    ctx.observatory.addBackend("simulator", [&ctx] {
        return std::make_unique<sim::SimBackend>(
            ctx.store, ctx.seams.clock, defaultDataFolder() + "/Vantrel",
            [&ctx](const std::string& problem) { showMessage(ctx, problem); }, &ctx.seams.events,
            [&ctx] { return ctx.state.stopping(); });
    });
    ctx.observatory.addBackend("indi", [&ctx] {
        indi::IndiEnvironment env{&ctx.seams.clock, &ctx.seams.events, [&ctx] { return ctx.state.stopping(); },
                                  defaultDataFolder() + "/Vantrel"};
        return std::make_unique<indi::IndiBackend>(ctx.store, std::make_unique<indi::LibIndiLink>(), std::move(env),
                                                   [&ctx](const std::string& problem) { showMessage(ctx, problem); });
    });
}

}  // namespace vantrel
