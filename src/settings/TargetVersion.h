#pragma once
// The TheSky version in use, set from the main window's Options menu or the
// settings dialog's File menu.
#include <string>

namespace vantrel {

struct Context;

// Sets the TheSky version ("5" or "6") everywhere it shows and stores it.
void setTargetVersion(Context& ctx, const std::string& version);

}  // namespace vantrel
