#pragma once
// The active point list: rows 0 to 5000 of a point line and a done flag.
// Runs and writers visit rows 0 to 4999; row 5000 can hold a line of a long
// file but never takes part.
#include <array>
#include <string>

namespace vantrel {

struct PointRow {
    std::string line;
    // False: a point still to be mapped. True: mapped, failed for good, or not a point.
    bool done = false;
};

struct PointTable {
    static constexpr int kRows = 5001;
    static constexpr int kVisited = 5000;
    std::array<PointRow, kRows> rows{};

    PointRow& operator[](int row) { return rows.at(static_cast<std::size_t>(row)); }
    const PointRow& operator[](int row) const { return rows.at(static_cast<std::size_t>(row)); }
};

}  // namespace vantrel
