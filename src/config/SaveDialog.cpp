#include "config/SaveDialog.h"

#include "platform/AutomationError.h"
#include "platform/FileSystem.h"
#include "state/Context.h"

#include <filesystem>

namespace vantrel {

void saveThroughDialog(Context& ctx, FileDialogRequest request, std::string_view extension, std::string_view what,
                       const std::function<bool(const std::string& path)>& write) {
    request.mustExist = false;
    std::optional<std::string> chosen = ctx.seams.modal.saveFile(request);
    if (!chosen || chosen->empty()) return;
    std::string path = *chosen;
    if (!std::filesystem::path(path).has_extension()) path += extension;
    if (!write(path)) ctx.seams.modal.message("The " + std::string(what) + " could not be saved to " + path + ".");
}

std::function<bool(const std::string& path)> textFileWriter(std::string text) {
    return [text = std::move(text)](const std::string& path) {
        try {
            fs::replaceFile(path, text);
            return true;
        } catch (const AutomationError&) {
            return false;
        }
    };
}

}  // namespace vantrel
