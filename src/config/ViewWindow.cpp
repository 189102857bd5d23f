#include "config/ViewWindow.h"

#include "config/StoreKeys.h"
#include "platform/NumberText.h"
#include "platform/SettingsStore.h"
#include "state/Context.h"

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

WindowPlacement loadWindowPlacement(const SettingsStore& store, const PlacementKeys& keys) {
    WindowPlacement placement;
    placement.open = store.get(kApplication, keys.section, key(keys, keys::view::open), "0") == "1";
    const auto left = storedWhole(store, keys, keys::view::left);
    const auto top = storedWhole(store, keys, keys::view::top);
    const auto width = storedWhole(store, keys, keys::view::width);
    const auto height = storedWhole(store, keys, keys::view::height);
    auto usableSize = [](const std::optional<int>& size) {
        return size && *size >= kWindowMinimumSize && *size <= kWindowMaximumSize;
    };
    if (left && top && usableSize(width) && usableSize(height))
        placement.geometry = WindowGeometry{*left, *top, *width, *height};
    const auto scale = storedWhole(store, keys, keys::view::scale);
    if (scale && *scale > 0) placement.scalePercent = *scale;
    return placement;
}

StoredPlace storedPlace(SettingsStore& store, const PlacementKeys& keys) {
    return {
        [&store, keys]() -> std::optional<KeptPlace> {
            const WindowPlacement placement = loadWindowPlacement(store, keys);
            if (!placement.geometry) return std::nullopt;
            return KeptPlace{*placement.geometry, placement.scalePercent};
        },
        [&store, keys](const KeptPlace& kept) { saveWindowGeometry(store, keys, kept.geometry, kept.scalePercent); }};
}

void saveWindowOpen(SettingsStore& store, const PlacementKeys& keys, bool open) {
    store.set(kApplication, keys.section, key(keys, keys::view::open), open ? "1" : "0");
}

void saveWindowGeometry(SettingsStore& store, const PlacementKeys& keys, const WindowGeometry& geometry,
                        int scalePercent) {
    std::vector<std::pair<std::string, std::string>> values{
        {key(keys, keys::view::left), std::to_string(geometry.left)},
        {key(keys, keys::view::top), std::to_string(geometry.top)},
        {key(keys, keys::view::width), std::to_string(geometry.width)},
        {key(keys, keys::view::height), std::to_string(geometry.height)}};
    if (scalePercent > 0) values.emplace_back(key(keys, keys::view::scale), std::to_string(scalePercent));
    store.setMany(kApplication, keys.section, values);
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
