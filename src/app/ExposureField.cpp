#include "app/ExposureField.h"

#include "platform/NumberText.h"
#include "state/Context.h"

#include <algorithm>
#include <cmath>

namespace vantrel {

std::optional<int> exposureScrollValue(std::string_view text) {
    auto value = toNumber(text);
    if (!value) return std::nullopt;
    double rounded = std::clamp(roundHalfEven(*value), double(kExposureScrollMin), double(kExposureScrollMax));
    return static_cast<int>(rounded);
}

void moveScrollToExposure(Context& ctx) {
    auto value = exposureScrollValue(ctx.main.exposure.get());
    if (!value) return;
    ctx.main.scrollFollowsText = true;
    ctx.main.exposureBar.set(*value);
    ctx.main.scrollFollowsText = false;
}

void onExposureTextChange(Context& ctx) {
    const std::string& text = ctx.main.exposure.get();
    if (text.empty()) return;
    if (!isNumeric(text)) {
        ctx.main.exposure.set("10");  // changes the text again, which moves the bar
        return;
    }
    moveScrollToExposure(ctx);
}

void onExposureScrollChange(Context& ctx) {
    if (ctx.main.scrollFollowsText) return;
    ctx.main.exposure.set(std::to_string(ctx.main.exposureBar.get()));
}

}  // namespace vantrel
