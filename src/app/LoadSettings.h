#pragma once

namespace vantrel {

struct Context;

// Start-up: fills the settings dialog's fields, the main window's exposure and
// bin fields and the committed run settings from the store, repairing what is
// unusable; builds the filter list; creates missing data folders; applies
// always-on-top to the main window.
void loadSettings(Context& ctx);

}  // namespace vantrel
