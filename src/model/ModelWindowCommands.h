#pragma once
// The pointing-model window's commands: View > Pointing model, the window
// closing, showing it again at start-up, and its buttons. Its place is kept
// in the store's section "ModelView".
#include "config/ViewWindow.h"

#include <cstddef>
#include <functional>
#include <string>

namespace vantrel {

struct Context;
namespace model {
class LiveModel;
}

inline constexpr PlacementKeys kModelWindowKeys{"ModelView", "window"};

void toggleModelWindow(Context& ctx);
void modelWindowClosed(Context& ctx);
void restoreModelWindow(Context& ctx);

// "Save report...": the report of `--analyse` into a file.
void saveModelReport(Context& ctx, const model::LiveModel& live);
// "Save image...": `writePng` writes the window's picture.
void saveModelImage(Context& ctx, const std::function<bool(const std::string& path)>& writePng);
// "Export TPOINT...": the file that `--export-tpoint` writes.
void exportModelTpoint(Context& ctx, const model::LiveModel& live);

}  // namespace vantrel
