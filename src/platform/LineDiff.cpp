#include "platform/LineDiff.h"

#include <algorithm>

namespace vantrel {

std::optional<LineMatch> matchLines(const std::vector<std::string>& before, const std::vector<std::string>& after,
                                    int mostEdits) {
    const int oldCount = static_cast<int>(before.size()), newCount = static_cast<int>(after.size());
    LineMatch match;
    match.before.assign(after.size(), -1);
    // The common ends first: an edit of a line or two leaves no work for the search.
    int head = 0;
    while (head < oldCount && head < newCount && before[head] == after[head]) {
        match.before[head] = head;
        ++head;
    }
    int tail = 0;
    while (tail < oldCount - head && tail < newCount - head &&
           before[oldCount - 1 - tail] == after[newCount - 1 - tail]) {
        match.before[newCount - 1 - tail] = oldCount - 1 - tail;
        ++tail;
    }
    const int n = oldCount - head - tail, m = newCount - head - tail;
    const int most = std::min(n + m, std::max(0, mostEdits));
    if (n + m > 0) {
        // The shortest edit script's greedy search, keeping each round's
        // furthest points to walk back along.
        const int offset = most + 1;
        std::vector<int> furthest(static_cast<std::size_t>(2 * most + 3), 0);
        std::vector<std::vector<int>> rounds;
        auto same = [&](int x, int y) { return before[head + x] == after[head + y]; };
        bool reached = false;
        for (int d = 0; d <= most && !reached; ++d) {
            rounds.push_back(furthest);
            for (int k = -d; k <= d; k += 2) {
                int x = (k == -d || (k != d && furthest[k - 1 + offset] < furthest[k + 1 + offset]))
                            ? furthest[k + 1 + offset]
                            : furthest[k - 1 + offset] + 1;
                int y = x - k;
                while (x < n && y < m && same(x, y)) ++x, ++y;
                furthest[k + offset] = x;
                if (x >= n && y >= m) {
                    reached = true;
                    break;
                }
            }
        }
        if (!reached) return std::nullopt;
        int x = n, y = m;
        for (int d = static_cast<int>(rounds.size()) - 1; d >= 0; --d) {
            const std::vector<int>& v = rounds[static_cast<std::size_t>(d)];
            const int k = x - y;
            const int prevK = (k == -d || (k != d && v[k - 1 + offset] < v[k + 1 + offset])) ? k + 1 : k - 1;
            const int prevX = d == 0 ? 0 : v[prevK + offset], prevY = d == 0 ? 0 : prevX - prevK;
            while (x > prevX && y > prevY) {
                --x, --y;
                match.before[head + y] = head + x;
            }
            x = prevX;
            y = prevY;
        }
    }
    // The stretches between paired lines.
    int lastOld = -1, lastNew = -1;
    for (int row = 0; row <= newCount; ++row) {
        if (row < newCount && match.before[row] < 0) continue;
        const int oldRow = row < newCount ? match.before[row] : oldCount;
        match.differing += std::max(oldRow - lastOld - 1, row - lastNew - 1);
        lastOld = oldRow;
        lastNew = row;
    }
    return match;
}

}  // namespace vantrel
