#pragma once
// Whether the sky view was open, and where, kept in the store's section
// "View" so that the next start shows it again in the same place.
#include "config/ViewWindow.h"
#include "platform/StoreNames.h"

namespace vantrel {

using SkyViewPlacement = WindowPlacement;

inline constexpr const char* kViewSection = keys::section::view;
inline constexpr PlacementKeys kSkyViewKeys{kViewSection, keys::view::skyView};
inline constexpr int kSkyViewMinimumSize = kWindowMinimumSize;
inline constexpr int kSkyViewMaximumSize = kWindowMaximumSize;

// Beside the main window's frame; see placeBeside.
inline std::optional<WindowGeometry> skyViewPlaceBeside(const WindowGeometry& mainFrame, const WindowGeometry& screen,
                                                        int preferredWidth, int preferredHeight) {
    return placeBeside(mainFrame, screen, preferredWidth, preferredHeight);
}

inline SkyViewPlacement loadSkyViewPlacement(const SettingsStore& store) {
    return loadWindowPlacement(store, kSkyViewKeys);
}
inline void saveSkyViewOpen(SettingsStore& store, bool open) { saveWindowOpen(store, kSkyViewKeys, open); }
inline void saveSkyViewGeometry(SettingsStore& store, const WindowGeometry& geometry) {
    saveWindowGeometry(store, kSkyViewKeys, geometry);
}

}  // namespace vantrel
