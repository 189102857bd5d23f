#pragma once
// How a mapping run orders its visits and settles after a pier flip: store
// section "Run", keys "shortestOrder" ("1" on; anything else off) and
// "flipSettleTime" (whole seconds; 0, the default, keeps the normal settling).
#include <optional>
#include <string>

namespace vantrel {

class SettingsStore;

struct RunOrderSettings {
    bool shortestOrder = false;
    int flipSettleSeconds = 0;
};

inline constexpr int kLongestFlipSettleSeconds = 3600;

// A value that cannot be used reads as its default.
RunOrderSettings loadRunOrder(const SettingsStore& store);
void saveRunOrder(SettingsStore& store, const RunOrderSettings& settings);

// The settling time field's text as whole seconds; none when it is not a
// whole number from 0 to kLongestFlipSettleSeconds.
std::optional<int> flipSettleFromText(const std::string& text);

}  // namespace vantrel
