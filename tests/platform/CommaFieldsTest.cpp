#include "platform/CommaFields.h"

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

namespace vantrel {
namespace {

// Empty fields count: a CSV line is recognised by its number of fields, so a
// trailing or doubled comma must not vanish.
TEST(CommaFields, EveryCommaSeparatesEmptyFieldsIncluded) {
    const std::vector<std::pair<std::string, std::vector<std::string_view>>> cases{
        {"", {""}},
        {"one", {"one"}},
        {"a,,b,", {"a", "", "b", ""}},
        {",", {"", ""}},
        {"8, 80.0000000, 350.0000000 ,8,18,,10.2,61.3,True",
         {"8", " 80.0000000", " 350.0000000 ", "8", "18", "", "10.2", "61.3", "True"}},
    };
    for (const auto& [text, fields] : cases) EXPECT_EQ(splitCommas(text), fields) << '"' << text << '"';
}

}  // namespace
}  // namespace vantrel
