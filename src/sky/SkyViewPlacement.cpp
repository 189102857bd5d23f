#include "sky/SkyViewPlacement.h"

#include "config/StoreKeys.h"
#include "platform/NumberText.h"
#include "platform/SettingsStore.h"

#include <algorithm>
#include <string>

namespace vantrel {

namespace {

std::optional<int> storedWhole(const SettingsStore& store, const char* key) {
    const std::string text = store.get(kApplication, kViewSection, key, "");
    const auto value = toNumber(text);
    if (!value || !(*value >= -1e6 && *value <= 1e6) || *value != static_cast<int>(*value)) return std::nullopt;
    return static_cast<int>(*value);
}

}  // namespace

std::optional<WindowGeometry> skyViewPlaceBeside(const WindowGeometry& mainFrame, const WindowGeometry& screen,
                                                 int preferredWidth, int preferredHeight) {
    constexpr int kGap = 8;
    const int screenRight = screen.left + screen.width;
    const int screenBottom = screen.top + screen.height;
    // Within the screen along the other axis, as near the main window as it goes.
    auto along = [](int wanted, int size, int from, int to) { return std::max(from, std::min(wanted, to - size)); };

    const int rightLeft = mainFrame.left + mainFrame.width + kGap;
    if (screenRight - rightLeft >= kSkyViewMinimumSize && screen.height >= kSkyViewMinimumSize) {
        const int width = std::min(preferredWidth, screenRight - rightLeft);
        const int height = std::min(preferredHeight, screen.height);
        return WindowGeometry{rightLeft, along(mainFrame.top, height, screen.top, screenBottom), width, height};
    }
    const int belowTop = mainFrame.top + mainFrame.height + kGap;
    if (screenBottom - belowTop >= kSkyViewMinimumSize && screen.width >= kSkyViewMinimumSize) {
        const int width = std::min(preferredWidth, screen.width);
        const int height = std::min(preferredHeight, screenBottom - belowTop);
        return WindowGeometry{along(mainFrame.left, width, screen.left, screenRight), belowTop, width, height};
    }
    return std::nullopt;
}

SkyViewPlacement loadSkyViewPlacement(const SettingsStore& store) {
    SkyViewPlacement placement;
    placement.open = store.get(kApplication, kViewSection, "skyViewOpen", "0") == "1";
    const auto left = storedWhole(store, "skyViewLeft");
    const auto top = storedWhole(store, "skyViewTop");
    const auto width = storedWhole(store, "skyViewWidth");
    const auto height = storedWhole(store, "skyViewHeight");
    auto usableSize = [](const std::optional<int>& size) {
        return size && *size >= kSkyViewMinimumSize && *size <= kSkyViewMaximumSize;
    };
    if (left && top && usableSize(width) && usableSize(height))
        placement.geometry = WindowGeometry{*left, *top, *width, *height};
    return placement;
}

void saveSkyViewOpen(SettingsStore& store, bool open) {
    store.set(kApplication, kViewSection, "skyViewOpen", open ? "1" : "0");
}

void saveSkyViewGeometry(SettingsStore& store, const WindowGeometry& geometry) {
    store.setMany(kApplication, kViewSection,
                  {{"skyViewLeft", std::to_string(geometry.left)},
                   {"skyViewTop", std::to_string(geometry.top)},
                   {"skyViewWidth", std::to_string(geometry.width)},
                   {"skyViewHeight", std::to_string(geometry.height)}});
}

}  // namespace vantrel
