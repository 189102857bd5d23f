#pragma once
// The windows of their own that the View menu opens beside the main window
// (the sky view, the pointing-model window): whether each is open and where,
// kept in a store section so that the next start shows it again in the same
// place, and its menu item, store and window kept in step.
#include "platform/Seams.h"
#include "platform/WindowGeometry.h"
#include "state/MainWindowFields.h"

#include <optional>

namespace vantrel {

class SettingsStore;
struct Context;

struct WindowPlacement {
    bool open = false;
    // Absent when never stored, or when a stored value is not usable.
    std::optional<WindowGeometry> geometry;
    // The screen's scale when it was stored, in percent; 0 when not stored.
    int scalePercent = 0;
};

// The store section and the start of the keys: {"View", "skyView"} keeps
// skyViewOpen, skyViewLeft, skyViewTop, skyViewWidth, skyViewHeight and
// skyViewScale.
struct PlacementKeys {
    const char* section;
    const char* prefix;
};

WindowPlacement loadWindowPlacement(const SettingsStore& store, const PlacementKeys& keys);
void saveWindowOpen(SettingsStore& store, const PlacementKeys& keys, bool open);
// The scale is written only when known (above 0).
void saveWindowGeometry(SettingsStore& store, const PlacementKeys& keys, const WindowGeometry& geometry,
                        int scalePercent = 0);
// The window's place as these keys keep it, for the window's placer.
StoredPlace storedPlace(SettingsStore& store, const PlacementKeys& keys);

// A View menu window: its check mark, its window and its keys.
struct ViewWindow {
    MenuItemState MainWindowFields::*item;
    WindowId id;
    PlacementKeys keys;
};

// Opens the window when closed and closes it when open; remembers which.
void toggleViewWindow(Context& ctx, const ViewWindow& window);
// The window has closed, by the menu or its own close button.
void viewWindowClosed(Context& ctx, const ViewWindow& window);
// Start-up: shows the window when it was open at the last exit.
void restoreViewWindow(Context& ctx, const ViewWindow& window);

}  // namespace vantrel
