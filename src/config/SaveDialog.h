#pragma once
// Saving something a window shows into a file the user chooses.
#include "platform/Seams.h"

#include <functional>
#include <string>
#include <string_view>

namespace vantrel {

struct Context;

// Asks for a file; a name without an extension gets `extension` (".png").
// `write` gives false when it could not write there, which a message box
// tells: "The <what> could not be saved to <path>." Nothing on Cancel.
void saveThroughDialog(Context& ctx, FileDialogRequest request, std::string_view extension, std::string_view what,
                       const std::function<bool(const std::string& path)>& write);

// A writer for saveThroughDialog that replaces the file's content with `text`.
std::function<bool(const std::string& path)> textFileWriter(std::string text);

}  // namespace vantrel
