#include "limits/MountPosition.h"

#include "config/BusyGuard.h"
#include "config/Output.h"
#include "limits/LimitsDialogCommands.h"
#include "observatory/Connections.h"
#include "platform/AutomationError.h"
#include "platform/NumberText.h"
#include "state/Context.h"

#include <optional>
#include <utility>

namespace vantrel {

void addMountPositionClicked(Context& ctx) {
    LimitsEditorFields& f = ctx.limitsEditor;
    // A run or a single-point command has the devices.
    if (ctx.state.busy) {
        f.lblStatus.set("The mount is in use.");
        return;
    }
    BusyGuard busy(ctx);
    f.lblStatus.set("Reading the mount position...");
    createObjects(ctx);
    const bool connected = connectObjects(ctx);
    std::optional<std::pair<double, double>> position;
    if (connected) {
        try {
            ctx.state.errorContext = "Reading the telescope position.";
            TelescopeObject& tele = present(ctx.objects.objTele);
            tele.GetAzAlt();
            position = std::pair{tele.dAz(), tele.dAlt()};
        } catch (const AutomationError& error) {
            ctx.seams.modal.message(standardErrorText(error, ctx.state.errorContext));
        }
        disconnectObjects(ctx);
    }
    try {
        releaseObjects(ctx);
    } catch (const AutomationError& error) {
        ctx.seams.modal.message(standardErrorText(error, "Releasing the camera."));
    }
    if (!position) {
        f.lblStatus.set("No mount position read.");
        return;
    }
    const auto [az, alt] = *position;
    f.lblStatus.set("Mount at az " + formatNumber(roundHalfEven(az, 1)) + ", alt " +
                    formatNumber(roundHalfEven(alt, 1)));
    addPointAt(ctx, az, alt);
}

}  // namespace vantrel
