#include "model/ModelWindowCommands.h"

#include "config/SaveDialog.h"
#include "model/LiveModel.h"
#include "model/TpointFile.h"
#include "state/Context.h"

#include <string_view>

namespace vantrel {

namespace {

constexpr ViewWindow kModelWindow{&MainWindowFields::view_model, WindowId::ModelView, kModelWindowKeys};

// As the pointing check names its files.
constexpr std::string_view kCheckFilePrefix = "pointing-check-";

constexpr const char* kUseRefusedWhileBusy = "The model can be put in use or stopped once the mount is idle.";

// The operation in progress owns the mount and slews with the model in use.
bool refusedWhileBusy(Context& ctx, const char* why) {
    if (!ctx.state.busy) return false;
    ctx.seams.modal.message(why);
    return true;
}

void showRefusal(Context& ctx, const std::string& why) {
    if (!why.empty()) ctx.seams.modal.message(why);
}

// The main window's Stop ends the check; without a point list it would be
// disabled. As it was afterwards.
class StopLive {
public:
    explicit StopLive(Context& ctx) : stop_(ctx.main.stop.enabled), was_(stop_.get()) { stop_.set(true); }
    ~StopLive() { stop_.set(was_); }
    StopLive(const StopLive&) = delete;
    StopLive& operator=(const StopLive&) = delete;

private:
    CheckField& stop_;
    bool was_;
};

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
                      {"Save pointing model report", ctx.settings.csvFolder, "model-report.txt",
                       "Text files (*.txt)|*.txt|All files (*.*)|*.*"},
                      ".txt", "pointing model report", textFileWriter(model::reportText(live.analysis())));
}

void saveModelImage(Context& ctx, const std::function<bool(const std::string& path)>& writePng) {
    saveThroughDialog(ctx,
                      {"Save pointing model image", ctx.settings.csvFolder, "model.png",
                       "PNG images (*.png)|*.png|All files (*.*)|*.*"},
                      ".png", "pointing model image", writePng);
}

void exportModelTpoint(Context& ctx, const model::LiveModel& live) {
    if (!live.hasPoints()) {
        ctx.seams.modal.message("There are no points to export. " + live.problem());
        return;
    }
    saveThroughDialog(
        ctx, {"Export TPOINT", ctx.settings.csvFolder, "model.dat", "TPOINT files (*.dat)|*.dat|All files (*.*)|*.*"},
        ".dat", "TPOINT file", textFileWriter(model::tpointExport(live.analysis().contents.records, live.path())));
}

void useModelForPointing(Context& ctx) {
    if (refusedWhileBusy(ctx, kUseRefusedWhileBusy) || !ctx.pointing.use) return;
    showRefusal(ctx, ctx.pointing.use());
}

void stopUsingModelForPointing(Context& ctx) {
    if (refusedWhileBusy(ctx, kUseRefusedWhileBusy) || !ctx.pointing.stopUsing) return;
    showRefusal(ctx, ctx.pointing.stopUsing());
}

std::optional<CheckResult> checkPointingFromWindow(Context& ctx) {
    if (refusedWhileBusy(ctx, "The pointing can be checked once the mount is idle.")) return std::nullopt;
    const std::optional<int> count =
        ctx.seams.modal.askNumber({"Check pointing", "How many positions should the check measure?",
                                   kCheckPointsAtFirst, kFewestCheckPoints, kMostCheckPoints});
    if (!count) return std::nullopt;
    StopLive stop(ctx);
    return checkPointing(ctx, *count);
}

std::optional<ModelInUseFigures> figuresInUse(const Context& ctx) {
    return ctx.pointing.inUse ? ctx.pointing.inUse() : std::nullopt;
}

LastCheck::Look LastCheck::lookNow(const Context& ctx, std::optional<double> modelRms) {
    Look look;
    look.modelRms = modelRms;
    look.folder = ctx.pointing.folder ? ctx.pointing.folder() : std::string();
    if (look.folder.empty()) return look;
    // The newest by name, as readLastCheck takes it: the name holds the time.
    std::error_code ec;
    for (const auto& entry : std::filesystem::directory_iterator(look.folder, ec)) {
        std::string name = entry.path().filename().string();
        if (name.starts_with(kCheckFilePrefix) && name.ends_with(".csv") && name > look.newest)
            look.newest = std::move(name);
    }
    if (look.newest.empty()) return look;
    const std::string path = look.folder + "/" + look.newest;
    look.time = std::filesystem::last_write_time(path, ec);
    look.size = ec ? 0 : std::filesystem::file_size(path, ec);
    return look;
}

bool LastCheck::refresh(const Context& ctx, std::optional<double> modelRms) {
    const Look now = lookNow(ctx, modelRms);
    if (looked_ && now == last_) return false;
    looked_ = true;
    last_ = now;
    result_ = now.newest.empty() ? std::nullopt : readLastCheck(now.folder, modelRms);
    return true;
}

void LastCheck::take(const Context& ctx, CheckResult result, std::optional<double> modelRms) {
    result_ = std::move(result);
    looked_ = true;
    last_ = lookNow(ctx, modelRms);
}

}  // namespace vantrel
