#pragma once
// The sky view's commands: View > Sky view, the window closing, showing it
// again at start-up when it was open, and "Save image...".
#include <functional>
#include <string>

namespace vantrel {

struct Context;

// Opens the view when closed and closes it when open; remembers which.
void toggleSkyView(Context& ctx);
// The view has closed, by the menu or its own close button.
void skyViewClosed(Context& ctx);
// Start-up: shows the view when it was open at the last exit.
void restoreSkyView(Context& ctx);

// Asks for a file and has `writePng` write the picture there; a name without
// an extension gets ".png". `writePng` gives false when it could not write,
// which is said in a message box.
void saveSkyImage(Context& ctx, const std::function<bool(const std::string& path)>& writePng);

}  // namespace vantrel
