#include "limits/LimitsEditorFiles.h"

#include "config/SaveDialog.h"
#include "limits/HorizonImport.h"
#include "limits/HorizonLimits.h"
#include "limits/LimitsDialogCommands.h"
#include "platform/AutomationError.h"
#include "platform/FileSystem.h"
#include "platform/LineBreak.h"
#include "state/Context.h"

namespace vantrel {

namespace {

constexpr const char* kHorizonFilter =
    "Horizon files (*.hpts *.hrz *.txt *.csv)|*.hpts;*.hrz;*.txt;*.csv|All files (*.*)|*.*";

}  // namespace

void importHorizonClicked(Context& ctx) {
    const std::optional<std::string> path =
        ctx.seams.modal.openFile({"Import horizon", ctx.settings.csvFolder, "", kHorizonFilter});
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
    saveThroughDialog(ctx, {"Export horizon", ctx.settings.csvFolder, "horizon.csv", kHorizonFilter}, ".csv", "horizon",
                      [&](const std::string& path) {
                          try {
                              fs::replaceFile(path, horizonFileText(filled, formatForSaving(path)));
                          } catch (const AutomationError&) {
                              return false;
                          }
                          ctx.limitsEditor.lblStatus.set("Exported to " + path);
                          return true;
                      });
}

}  // namespace vantrel
