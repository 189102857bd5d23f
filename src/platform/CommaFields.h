#pragma once
// Splits a line of comma-separated fields, as the CSV file and the model
// command's lists are written: no quoting, every comma a separator.
#include <string_view>
#include <vector>

namespace vantrel {

// The fields of `text`, empty ones included: "a,,b," gives "a", "", "b", "".
std::vector<std::string_view> splitCommas(std::string_view text);

}  // namespace vantrel
