#pragma once
// A window's place on the screen, where it opens beside another the first
// time, and where its place is kept (a seam, so that the windows need not
// know the store's keys).
#include <functional>
#include <optional>
#include <vector>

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
std::optional<WindowGeometry> placeBeside(const WindowGeometry& frame, const WindowGeometry& screen, int preferredWidth,
                                          int preferredHeight, int leastWidth = kWindowMinimumSize,
                                          int leastHeight = kWindowMinimumSize);

// A kept place and the scale of the screen it was kept at, in percent; 0
// when not known (kept before the scale was).
struct KeptPlace {
    WindowGeometry geometry;
    int scalePercent = 0;
    bool operator==(const KeptPlace&) const = default;
};

// What a window opening needs to know of the screen and of our other windows,
// frames included.
struct PlacementAsk {
    WindowGeometry screen;
    int scalePercent = 100;
    // Our windows shown, the ones to stand beside first, and their controls.
    std::vector<WindowGeometry> others;
    std::vector<WindowGeometry> controls;
    int preferredWidth = 0, preferredHeight = 0;
    int leastWidth = kWindowMinimumSize, leastHeight = kWindowMinimumSize;
    std::optional<KeptPlace> stored;
};

// A kept place is used when it was kept at this scale (or at one not known)
// and lies whole on the screen; along an axis where the window's least size
// is larger than the screen, when it starts on the screen at its least size.
bool keptPlaceUsable(const KeptPlace& kept, const WindowGeometry& screen, int scalePercent,
                     int leastWidth = kWindowMinimumSize, int leastHeight = kWindowMinimumSize);

// The place a window opens at: the kept one when usable; else to the right
// of, else below, the first of the others with room there (as placeBeside)
// where it covers none of them;
// else, at its preferred or its least size, wherever it covers the least of
// them, the larger first. Always whole on the screen.
WindowGeometry placeWindow(const PlacementAsk& ask);

// Reads the kept place (nothing when none is usable) and keeps a new one.
struct StoredPlace {
    std::function<std::optional<KeptPlace>()> load;
    std::function<void(const KeptPlace&)> save;
};

}  // namespace vantrel
