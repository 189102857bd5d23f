#pragma once
#include <string>

namespace vantrel {

struct Context;

// The application-data folder: $appdata (or $APPDATA) when set and not empty,
// else ${XDG_DATA_HOME:-$HOME/.local/share}. No trailing "/". The program's own
// folder is this followed by "/Vantrel".
std::string defaultDataFolder();

// Creates the folder `path` when it does not exist (one level; the parent must
// exist). Returns an empty text, or why it could not be created.
std::string ensureFolder(const std::string& path);

// Topmost when onTop is set, else an ordinary window; shows it when hidden.
enum class WindowId;
void setTopmost(Context& ctx, WindowId window);

}  // namespace vantrel
