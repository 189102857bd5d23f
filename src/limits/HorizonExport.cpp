#include "limits/HorizonExport.h"

#include "config/Output.h"
#include "limits/HorizonImport.h"
#include "limits/HorizonLimits.h"
#include "platform/AutomationError.h"
#include "platform/FileSystem.h"
#include "state/Context.h"

namespace vantrel {

bool ensureLimitsSet(Context& ctx) {
    if (!ctx.limits.limitsSet) setLimits(ctx);
    return ctx.limits.limitsSet;
}

void writeHorizonFile(Context& ctx, const std::string& path, HorizonFormat format) {
    fs::replaceFile(path, horizonFileText(ctx.limits, format));
}

void exportHorizonInteractive(Context& ctx) {
    if (!ensureLimitsSet(ctx)) return;  // setLimits has said why
    FileDialogRequest request{"Export horizon", ctx.settings.csvFolder, "horizon.csv",
                              "Text files (*.csv)|*.csv|All files (*.*)|*.*"};
    std::optional<std::string> path = ctx.seams.modal.saveFile(request);
    if (!path) return;
    try {
        writeHorizonFile(ctx, *path);
        showMessage(ctx, "Horizon exported to " + *path + ".");
    } catch (const AutomationError& error) {
        ctx.seams.modal.message("Could not export the horizon to " + *path + ".\r\n" + std::to_string(error.number()) +
                                ": " + error.description());
    }
}

}  // namespace vantrel
