#pragma once
// The settings dialog's filter list, built from the camera's filter wheel once
// at start-up.
namespace vantrel {

struct Context;

// Lists the camera's filters ("Default" for none) and selects the stored
// `myFilter`. Any failure is shown in a box and leaves the one entry "Error".
void loadFilterList(Context& ctx);

// Removes every entry of the filter list.
void clearFilters(Context& ctx);

}  // namespace vantrel
