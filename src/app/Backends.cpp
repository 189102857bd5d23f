#include "app/Backends.h"

#include "config/CancelTime.h"
#include "config/DataFolder.h"
#include "config/Output.h"
#include "indi/IndiBackend.h"
#include "indi/LibIndiLink.h"
#include "sim/SimBackend.h"
#include "state/Context.h"

namespace vantrel {

void addObservatoryBackends(Context& ctx) {
    // What ends a backend's own wait (a synchronous move, a plate solve): Stop,
    // closing, and in a run the cancel time.
    auto stopping = [&ctx] {
        endWaitAtCancelTime(ctx);
        return ctx.state.stopping();
    };
    ctx.observatory.addBackend("simulator", [&ctx, stopping] {
        return std::make_unique<sim::SimBackend>(
            ctx.store, ctx.seams.clock, defaultDataFolder() + "/Vantrel",
            [&ctx](const std::string& problem) { showMessage(ctx, problem); }, &ctx.seams.events, stopping);
    });
    ctx.observatory.addBackend("indi", [&ctx, stopping] {
        indi::IndiEnvironment env{&ctx.seams.clock, &ctx.seams.events, stopping, defaultDataFolder() + "/Vantrel"};
        return std::make_unique<indi::IndiBackend>(ctx.store, std::make_unique<indi::LibIndiLink>(), std::move(env),
                                                   [&ctx](const std::string& problem) { showMessage(ctx, problem); });
    });
}

}  // namespace vantrel
