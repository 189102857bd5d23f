// Pairing the unchanged lines of an edited text with their lines before:
// hand-counted cases, and the pairing's length against a plain table of the
// longest common subsequence on random texts.
#include "platform/LineDiff.h"

#include <gmock/gmock.h>

#include <algorithm>
#include <random>

namespace vantrel {
namespace {

using Lines = std::vector<std::string>;

struct Case {
    const char* name;
    Lines before, after;
    std::vector<int> paired;  // per line after: its line before, or -1
    int differing;
};

class LineDiffCases : public ::testing::TestWithParam<Case> {};

TEST_P(LineDiffCases, PairsTheUnchangedLinesAndCountsTheOthers) {
    const std::optional<LineMatch> match = matchLines(GetParam().before, GetParam().after, 50);
    ASSERT_TRUE(match);
    EXPECT_EQ(match->before, GetParam().paired);
    EXPECT_EQ(match->differing, GetParam().differing);
}

INSTANTIATE_TEST_SUITE_P(
    Edits, LineDiffCases,
    ::testing::Values(
        Case{"Unchanged", {"a", "b", "c"}, {"a", "b", "c"}, {0, 1, 2}, 0},
        Case{"OneReplaced", {"a", "", "c", "d"}, {"a", "b", "c", "d"}, {0, -1, 2, 3}, 1},
        Case{"OneRemoved", {"a", "", "c", "d"}, {"a", "c", "d"}, {0, 2, 3}, 1},
        Case{"OneAdded", {"a", "c"}, {"a", "b", "c"}, {0, -1, 1}, 1},
        Case{"TwoApartReplaced",
             {"a", "x", "c", "d", "y", "f"},
             {"a", "b", "c", "d", "e", "f"},
             {0, -1, 2, 3, -1, 5},
             2},
        Case{"ThreeRemovedTwoAddedInOnePlace", {"a", "p", "q", "r", "z"}, {"a", "s", "t", "z"}, {0, -1, -1, 4}, 3},
        Case{"FirstAndLastChanged", {"x", "b", "c", "y"}, {"a", "b", "c", "d"}, {-1, 1, 2, -1}, 2},
        Case{"RepeatedLinesPairInOrder", {"x", "x", "y"}, {"x", "y"}, {0, 2}, 1},
        Case{"NothingBefore", {}, {"a", "b"}, {-1, -1}, 2}, Case{"NothingAfter", {"a", "b"}, {}, {}, 2}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(LineDiff, MoreEditsThanAllowedIsAnotherText) {
    const Lines before = {"a", "b", "c", "d"}, after = {"a", "x", "y", "d"};  // 2 removed, 2 added
    EXPECT_FALSE(matchLines(before, after, 3));
    ASSERT_TRUE(matchLines(before, after, 4));
    EXPECT_EQ(matchLines(before, after, 4)->differing, 2);
    EXPECT_FALSE(matchLines({"a"}, {"b"}, 0));
    EXPECT_TRUE(matchLines({"a"}, {"a"}, 0));
}

// The longest common subsequence by the textbook table, independent of the search.
int longestCommon(const Lines& a, const Lines& b) {
    std::vector<std::vector<int>> t(a.size() + 1, std::vector<int>(b.size() + 1, 0));
    for (std::size_t i = 1; i <= a.size(); ++i)
        for (std::size_t j = 1; j <= b.size(); ++j)
            t[i][j] = a[i - 1] == b[j - 1] ? t[i - 1][j - 1] + 1 : std::max(t[i - 1][j], t[i][j - 1]);
    return t[a.size()][b.size()];
}

TEST(LineDiff, PairsAsManyLinesAsTheLongestCommonSubsequenceOnRandomTexts) {
    std::mt19937 random(45);
    for (int trial = 0; trial < 2000; ++trial) {
        auto text = [&] {
            Lines lines(std::uniform_int_distribution<int>(0, 12)(random));
            for (std::string& line : lines)
                line = std::string(1, char('a' + std::uniform_int_distribution<int>(0, 3)(random)));
            return lines;
        };
        const Lines before = text(), after = text();
        SCOPED_TRACE(::testing::PrintToString(before) + " -> " + ::testing::PrintToString(after));
        const std::optional<LineMatch> match = matchLines(before, after, 24);
        ASSERT_TRUE(match);
        ASSERT_EQ(match->before.size(), after.size());
        int paired = 0, last = -1;
        for (std::size_t row = 0; row < after.size(); ++row) {
            const int old = match->before[row];
            if (old < 0) continue;
            ++paired;
            EXPECT_GT(old, last) << "pairs keep the order";
            last = old;
            EXPECT_EQ(before[static_cast<std::size_t>(old)], after[row]);
        }
        EXPECT_EQ(paired, longestCommon(before, after));
        // Each stretch counts its longer side, so at least the larger unpaired side, at most both.
        const int unpairedBefore = static_cast<int>(before.size()) - paired;
        const int unpairedAfter = static_cast<int>(after.size()) - paired;
        EXPECT_GE(match->differing, std::max(unpairedBefore, unpairedAfter));
        EXPECT_LE(match->differing, unpairedBefore + unpairedAfter);
    }
}

}  // namespace
}  // namespace vantrel
