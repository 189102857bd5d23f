#include "sky/SkyViewCommands.h"

#include "sky/SkyViewPlacement.h"
#include "state/Context.h"

#include <filesystem>

namespace vantrel {

namespace {

void remember(Context& ctx, bool open) {
    MenuItemState& item = ctx.main.view_sky;
    if (item.checked.get() == open) return;
    item.checked.set(open);
    saveSkyViewOpen(ctx.store, open);
}

}  // namespace

void toggleSkyView(Context& ctx) {
    const bool open = !ctx.main.view_sky.checked.get();
    remember(ctx, open);
    if (open)
        ctx.seams.windows.show(WindowId::SkyView);
    else
        ctx.seams.windows.close(WindowId::SkyView);
}

void skyViewClosed(Context& ctx) { remember(ctx, false); }

void restoreSkyView(Context& ctx) {
    if (!loadSkyViewPlacement(ctx.store).open || !ctx.seams.windows.available(WindowId::SkyView)) return;
    ctx.main.view_sky.checked.set(true);
    ctx.seams.windows.show(WindowId::SkyView);
}

void saveSkyImage(Context& ctx, const std::function<bool(const std::string& path)>& writePng) {
    FileDialogRequest request{"Save sky view image", ctx.settings.myCSVPath, "skyview.png",
                              "PNG images (*.png)|*.png|All files (*.*)|*.*"};
    request.mustExist = false;
    std::optional<std::string> chosen = ctx.seams.modal.saveFile(request);
    if (!chosen || chosen->empty()) return;
    std::string path = *chosen;
    if (!std::filesystem::path(path).has_extension()) path += ".png";
    if (!writePng(path)) ctx.seams.modal.message("The sky view image could not be saved to " + path + ".");
}

}  // namespace vantrel
