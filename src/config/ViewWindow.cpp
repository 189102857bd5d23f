#include "config/ViewWindow.h"

#include "config/StoreKeys.h"
#include "platform/NumberText.h"
#include "platform/SettingsStore.h"
#include "state/Context.h"

#include <algorithm>
#include <string>

namespace vantrel {

namespace {

std::string key(const PlacementKeys& keys, const char* name) { return std::string(keys.prefix) + name; }

std::optional<int> storedWhole(const SettingsStore& store, const PlacementKeys& keys, const char* name) {
    const std::string text = store.get(kApplication, keys.section, key(keys, name), "");
    const auto value = toNumber(text);
    if (!value || !(*value >= -1e6 && *value <= 1e6) || *value != static_cast<int>(*value)) return std::nullopt;
    return static_cast<int>(*value);
}

void remember(Context& ctx, const ViewWindow& window, bool open) {
    MenuItemState& item = ctx.main.*window.item;
    if (item.checked.get() == open) return;
    item.checked.set(open);
    saveWindowOpen(ctx.store, window.keys, open);
}

}  // namespace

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

WindowPlacement loadWindowPlacement(const SettingsStore& store, const PlacementKeys& keys) {
    WindowPlacement placement;
    placement.open = store.get(kApplication, keys.section, key(keys, "Open"), "0") == "1";
    const auto left = storedWhole(store, keys, "Left");
    const auto top = storedWhole(store, keys, "Top");
    const auto width = storedWhole(store, keys, "Width");
    const auto height = storedWhole(store, keys, "Height");
    auto usableSize = [](const std::optional<int>& size) {
        return size && *size >= kWindowMinimumSize && *size <= kWindowMaximumSize;
    };
    if (left && top && usableSize(width) && usableSize(height))
        placement.geometry = WindowGeometry{*left, *top, *width, *height};
    return placement;
}

void saveWindowOpen(SettingsStore& store, const PlacementKeys& keys, bool open) {
    store.set(kApplication, keys.section, key(keys, "Open"), open ? "1" : "0");
}

void saveWindowGeometry(SettingsStore& store, const PlacementKeys& keys, const WindowGeometry& geometry) {
    store.setMany(kApplication, keys.section,
                  {{key(keys, "Left"), std::to_string(geometry.left)},
                   {key(keys, "Top"), std::to_string(geometry.top)},
                   {key(keys, "Width"), std::to_string(geometry.width)},
                   {key(keys, "Height"), std::to_string(geometry.height)}});
}

void toggleViewWindow(Context& ctx, const ViewWindow& window) {
    const bool open = !(ctx.main.*window.item).checked.get();
    remember(ctx, window, open);
    if (open)
        ctx.seams.windows.show(window.id);
    else
        ctx.seams.windows.close(window.id);
}

void viewWindowClosed(Context& ctx, const ViewWindow& window) { remember(ctx, window, false); }

void restoreViewWindow(Context& ctx, const ViewWindow& window) {
    if (!loadWindowPlacement(ctx.store, window.keys).open || !ctx.seams.windows.available(window.id)) return;
    (ctx.main.*window.item).checked.set(true);
    ctx.seams.windows.show(window.id);
}

}  // namespace vantrel
