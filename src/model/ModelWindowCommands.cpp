#include "model/ModelWindowCommands.h"

#include "config/SaveDialog.h"
#include "model/LiveModel.h"
#include "model/TpointFile.h"
#include "state/Context.h"

namespace vantrel {

namespace {

constexpr ViewWindow kModelWindow{&MainWindowFields::view_model, WindowId::ModelView, kModelWindowKeys};

}  // namespace

void toggleModelWindow(Context& ctx) { toggleViewWindow(ctx, kModelWindow); }

void modelWindowClosed(Context& ctx) { viewWindowClosed(ctx, kModelWindow); }

void restoreModelWindow(Context& ctx) { restoreViewWindow(ctx, kModelWindow); }

void saveModelReport(Context& ctx, const model::LiveModel& live) {
    if (!live.hasFit()) {
        ctx.seams.modal.message("There is no fit to report. " + live.problem());
        return;
    }
    saveThroughDialog(ctx,
                      {"Save pointing model report", ctx.settings.myCSVPath, "model-report.txt",
                       "Text files (*.txt)|*.txt|All files (*.*)|*.*"},
                      ".txt", "pointing model report", textFileWriter(model::reportText(live.analysis())));
}

void saveModelImage(Context& ctx, const std::function<bool(const std::string& path)>& writePng) {
    saveThroughDialog(ctx,
                      {"Save pointing model image", ctx.settings.myCSVPath, "model.png",
                       "PNG images (*.png)|*.png|All files (*.*)|*.*"},
                      ".png", "pointing model image", writePng);
}

void exportModelTpoint(Context& ctx, const model::LiveModel& live) {
    if (!live.hasPoints()) {
        ctx.seams.modal.message("There are no points to export. " + live.problem());
        return;
    }
    saveThroughDialog(ctx,
                      {"Export TPOINT", ctx.settings.myCSVPath, "model.dat",
                       "TPOINT files (*.dat)|*.dat|All files (*.*)|*.*"},
                      ".dat", "TPOINT file",
                      textFileWriter(model::tpointExport(live.analysis().contents.records, live.path())));
}

}  // namespace vantrel
