#pragma once
// The pointing-model window's commands: View > Pointing model, the window
// closing, showing it again at start-up, and its buttons. Its place is kept
// in the store's section "ModelView".
#include "config/ViewWindow.h"
#include "model/PointingCheck.h"
#include "platform/StoreNames.h"
#include "state/PointingCorrection.h"

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>

namespace vantrel {

struct Context;
namespace model {
class LiveModel;
}

inline constexpr PlacementKeys kModelWindowKeys{keys::section::modelView, keys::view::modelWindow};

void toggleModelWindow(Context& ctx);
void modelWindowClosed(Context& ctx);
void restoreModelWindow(Context& ctx);

// "Save report...": the report of `--analyse` into a file.
void saveModelReport(Context& ctx, const model::LiveModel& live);
// "Save image...": `writePng` writes the window's picture.
void saveModelImage(Context& ctx, const std::function<bool(const std::string& path)>& writePng);
// "Export TPOINT...": the file that `--export-tpoint` writes.
void exportModelTpoint(Context& ctx, const model::LiveModel& live);

// "Use for pointing": every slew from now on goes through the fit of the
// model file. "Stop using": no longer. Why not, in a message box.
void useModelForPointing(Context& ctx);
void stopUsingModelForPointing(Context& ctx);

// "Check pointing...": asks how many positions and runs the check; none
// when refused (the mount is busy) or the question was cancelled.
std::optional<CheckResult> checkPointingFromWindow(Context& ctx);

// What is in use for pointing; none when nothing is.
std::optional<ModelInUseFigures> figuresInUse(const Context& ctx);

// The last pointing check kept in the backend's folder, as a window shows
// it. Each look lists the folder; the check is read again only when a newer
// one came, it changed, or the model in use did (whose RMS judges it).
class LastCheck {
public:
    // True when it read again.
    bool refresh(const Context& ctx, std::optional<double> modelRms);
    // A check just run: shown as it ended until one of those changes.
    void take(const Context& ctx, CheckResult result, std::optional<double> modelRms);
    const std::optional<CheckResult>& result() const { return result_; }

private:
    struct Look {
        std::string folder;
        std::string newest;  // the newest check file's name
        std::uintmax_t size = 0;
        std::filesystem::file_time_type time{};
        std::optional<double> modelRms;
        bool operator==(const Look&) const = default;
    };
    static Look lookNow(const Context& ctx, std::optional<double> modelRms);

    bool looked_ = false;
    Look last_;
    std::optional<CheckResult> result_;
};

}  // namespace vantrel
