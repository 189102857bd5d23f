#include "app/Backends.h"

#include "config/Context.h"
#include "config/DataFolder.h"
#include "config/Output.h"
#include "sim/SimBackend.h"

namespace vantrel {

void addObservatoryBackends(Context& ctx) {
    ctx.observatory.addBackend("simulator", [&ctx] {
        return std::make_unique<sim::SimBackend>(
            ctx.store, ctx.seams.clock, defaultDataFolder() + "/Vantrel",
            [&ctx](const std::string& problem) { showMessage(ctx, problem); }, &ctx.seams.events,
            [&ctx] { return ctx.state.stopping(); });
    });
}

}  // namespace vantrel
