#pragma once
// A window's place on the screen, where it opens beside another the first
// time, and where its place is kept (a seam, so that the windows need not
// know the store's keys).
#include <functional>
#include <optional>

namespace vantrel {

struct WindowGeometry {
    int left = 0, top = 0, width = 0, height = 0;
    bool operator==(const WindowGeometry&) const = default;
};

inline constexpr int kWindowMinimumSize = 200;
inline constexpr int kWindowMaximumSize = 20000;

// Where a window opens when no usable place is stored, frames included:
// beside `frame` where the screen has room for the least size, to its
// right, else below it, at most `preferred` large. Nothing when neither side
// has room.
std::optional<WindowGeometry> placeBeside(const WindowGeometry& frame, const WindowGeometry& screen,
                                          int preferredWidth, int preferredHeight,
                                          int leastWidth = kWindowMinimumSize, int leastHeight = kWindowMinimumSize);

// Reads the kept place (nothing when none is usable) and keeps a new one.
struct StoredPlace {
    std::function<std::optional<WindowGeometry>()> load;
    std::function<void(const WindowGeometry&)> save;
};

}  // namespace vantrel
