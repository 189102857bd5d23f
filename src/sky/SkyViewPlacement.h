#pragma once
// Whether the sky view was open, and where, kept in the store's section
// "View" so that the next start shows it again in the same place.
#include <optional>

namespace vantrel {

class SettingsStore;

struct WindowGeometry {
    int left = 0, top = 0, width = 0, height = 0;
    bool operator==(const WindowGeometry&) const = default;
};

struct SkyViewPlacement {
    bool open = false;
    // Absent when never stored, or when a stored value is not usable.
    std::optional<WindowGeometry> geometry;
};

inline constexpr const char* kViewSection = "View";
inline constexpr int kSkyViewMinimumSize = 200;
inline constexpr int kSkyViewMaximumSize = 20000;

// Where the sky view opens when no usable place is stored, frames included:
// beside the main window's frame where the screen has room for the view's
// smallest size, to its right, else below it, at most `preferred` large.
// Nothing when neither side has room; the system places it then.
std::optional<WindowGeometry> skyViewPlaceBeside(const WindowGeometry& mainFrame, const WindowGeometry& screen,
                                                 int preferredWidth, int preferredHeight);

SkyViewPlacement loadSkyViewPlacement(const SettingsStore& store);
void saveSkyViewOpen(SettingsStore& store, bool open);
void saveSkyViewGeometry(SettingsStore& store, const WindowGeometry& geometry);

}  // namespace vantrel
