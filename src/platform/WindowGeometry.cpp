#include "platform/WindowGeometry.h"

#include <algorithm>

namespace vantrel {

std::optional<WindowGeometry> placeBeside(const WindowGeometry& frame, const WindowGeometry& screen,
                                          int preferredWidth, int preferredHeight, int leastWidth, int leastHeight) {
    constexpr int kGap = 8;
    const int screenRight = screen.left + screen.width;
    const int screenBottom = screen.top + screen.height;
    // Within the screen along the other axis, as near the frame as it goes.
    auto along = [](int wanted, int size, int from, int to) { return std::max(from, std::min(wanted, to - size)); };

    const int rightLeft = frame.left + frame.width + kGap;
    if (screenRight - rightLeft >= leastWidth && screen.height >= leastHeight) {
        const int width = std::min(preferredWidth, screenRight - rightLeft);
        const int height = std::min(preferredHeight, screen.height);
        return WindowGeometry{rightLeft, along(frame.top, height, screen.top, screenBottom), width, height};
    }
    const int belowTop = frame.top + frame.height + kGap;
    if (screenBottom - belowTop >= leastHeight && screen.width >= leastWidth) {
        const int width = std::min(preferredWidth, screen.width);
        const int height = std::min(preferredHeight, screenBottom - belowTop);
        return WindowGeometry{along(frame.left, width, screen.left, screenRight), belowTop, width, height};
    }
    return std::nullopt;
}

}  // namespace vantrel
