#include "config/DataFolder.h"

#include "platform/FileSystem.h"
#include "state/Context.h"

#include <cstdlib>

namespace vantrel {

namespace {
std::string env(const char* name) {
    const char* value = std::getenv(name);
    return value ? value : "";
}

std::string withoutTrailingSlash(std::string path) {
    while (path.size() > 1 && path.back() == '/') path.pop_back();
    return path;
}
}  // namespace

std::string defaultDataFolder() {
    for (const char* name : {"appdata", "APPDATA"}) {
        std::string value = env(name);
        if (!value.empty()) return withoutTrailingSlash(value);
    }
    std::string base = env("XDG_DATA_HOME");
    if (base.empty()) base = env("HOME") + "/.local/share";
    base = withoutTrailingSlash(base);
    // Unlike a Windows profile's application-data folder, the XDG data folder
    // may be missing on a new account; create it so that ".../Vantrel" can be.
    fs::createFolders(base);
    return base;
}

std::string ensureFolder(const std::string& path) {
    if (fs::folderExists(path)) return {};
    return fs::createFolder(path);
}

void setTopmost(Context& ctx, WindowId window) { ctx.seams.windows.setTopmost(window, ctx.settings.onTop); }

}  // namespace vantrel
