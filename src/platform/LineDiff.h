#pragma once
// Which lines of an edited text are unchanged lines of the text before, as
// a line-by-line comparison program pairs them (the longest run of lines
// common to both, in order).
#include <optional>
#include <string>
#include <vector>

namespace vantrel {

struct LineMatch {
    // For each line after the edit: the index of the same line before it, or -1.
    std::vector<int> before;
    // Lines that differ: each stretch of changed lines counts the longer of
    // its two sides, so one line replaced, removed or added counts 1.
    int differing = 0;
};

// Nullopt when the texts differ by more than `mostEdits` lines removed and
// added, which keeps the work small: such a text is another text.
std::optional<LineMatch> matchLines(const std::vector<std::string>& before, const std::vector<std::string>& after,
                                    int mostEdits);

}  // namespace vantrel
