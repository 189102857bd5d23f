#pragma once
// The exposure field (exposure) and its scroll bar (exposureBar) follow each other:
// a numeric text moves the bar to its rounded value, clamped to 1..300 (the
// text stays as typed); a move of the bar by the user writes its value into
// the text.
#include <optional>
#include <string_view>

namespace vantrel {

struct Context;

inline constexpr int kExposureScrollMin = 1;
inline constexpr int kExposureScrollMax = 300;

// The bar's value for an exposure text; nullopt for a text that is not numeric.
std::optional<int> exposureScrollValue(std::string_view text);

// Change of exposure.
void onExposureTextChange(Context& ctx);
// Change of exposureBar. A change that the text itself caused writes nothing back.
void onExposureScrollChange(Context& ctx);
// Moves the bar to the text's value without writing the text back.
void moveScrollToExposure(Context& ctx);

}  // namespace vantrel
