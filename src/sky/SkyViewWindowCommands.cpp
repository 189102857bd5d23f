#include "sky/SkyViewWindowCommands.h"

#include "config/SaveDialog.h"
#include "sky/SkyViewPlacement.h"
#include "state/Context.h"

namespace vantrel {

namespace {

constexpr ViewWindow kSkyView{&MainWindowFields::view_sky, WindowId::SkyView, kSkyViewKeys};

}  // namespace

void toggleSkyView(Context& ctx) { toggleViewWindow(ctx, kSkyView); }

void skyViewClosed(Context& ctx) { viewWindowClosed(ctx, kSkyView); }

void restoreSkyView(Context& ctx) { restoreViewWindow(ctx, kSkyView); }

void saveSkyImage(Context& ctx, const std::function<bool(const std::string& path)>& writePng) {
    saveThroughDialog(
        ctx,
        {"Save sky view image", ctx.settings.csvFolder, "skyview.png", "PNG images (*.png)|*.png|All files (*.*)|*.*"},
        ".png", "sky view image", writePng);
}

}  // namespace vantrel
