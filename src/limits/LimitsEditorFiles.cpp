#include "limits/LimitsEditorFiles.h"

#include "config/BusyGuard.h"
#include "config/Output.h"
#include "config/SaveDialog.h"
#include "limits/HorizonImport.h"
#include "limits/HorizonLimits.h"
#include "limits/LimitsEditor.h"
#include "observatory/Connections.h"
#include "platform/AutomationError.h"
#include "platform/FileSystem.h"
#include "platform/NumberText.h"
#include "state/Context.h"

namespace vantrel {

namespace {

constexpr const char* kCrLf = "\r\n";
constexpr const char* kHorizonFilter =
    "Horizon files (*.hpts *.hrz *.txt *.csv)|*.hpts;*.hrz;*.txt;*.csv|All files (*.*)|*.*";

}  // namespace

void importHorizonClicked(Context& ctx) {
    const std::optional<std::string> path =
        ctx.seams.modal.openFile({"Import horizon", ctx.settings.myCSVPath, "", kHorizonFilter});
    if (!path) return;
    const std::optional<std::string> text = fs::readFile(*path);
    if (!text) {
        ctx.seams.modal.message("Could not read " + *path + ".");
        return;
    }
    const HorizonImport imported = importHorizonText(ctx.limits, *text, *path, std::nullopt);
    if (!imported.error.empty()) {
        ctx.seams.modal.message("The horizon in " + *path + " could not be imported." + kCrLf + imported.error);
        return;
    }
    showProfile(ctx);
    ctx.limitsEditor.lblStatus.set("Imported " + imported.summary());
}

void exportHorizonClicked(Context& ctx) {
    HorizonProfile filled = ctx.limits;
    fillBetweenSetPoints(filled);
    saveThroughDialog(ctx, {"Export horizon", ctx.settings.myCSVPath, "horizon.csv", kHorizonFilter}, ".csv",
                      "horizon", [&](const std::string& path) {
                          try {
                              fs::replaceFile(path, horizonFileText(filled, formatForSaving(path)));
                          } catch (const AutomationError&) {
                              return false;
                          }
                          ctx.limitsEditor.lblStatus.set("Exported to " + path);
                          return true;
                      });
}

void addMountPositionClicked(Context& ctx) {
    LimitsEditorFields& f = ctx.limitsEditor;
    // A run or a single-point command has the devices.
    if (ctx.state.busy) {
        f.lblStatus.set("The mount is in use.");
        return;
    }
    BusyGuard busy(ctx);
    ctx.state.cannotContinue = false;
    f.lblStatus.set("Reading the mount position...");
    createObjects(ctx);
    connectObjects(ctx);
    std::optional<std::pair<double, double>> position;
    if (!ctx.state.cannotContinue) {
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
