#pragma once
// The active point list: rows 0 to 5000 of a point line and a done flag.
// Runs, writers and the clearing before a read cover every row, so the last
// line of a 5001-line file takes part like the others.
#include "platform/Observable.h"

#include <array>
#include <string>

namespace vantrel {

// What the latest run made of a row.
enum class PointState {
    Waiting,  // not visited yet, or to be visited again
    Mapped,
    RejectedStars,       // too few or too many stars; not retried
    RejectedNorthAngle,  // retried in the next pass
    Failed,              // slew, exposure, solve or mapping failed; retried
    Skipped,             // below the horizon or outside the azimuth limits
};

struct PointRow {
    std::string line;
    // False: a point still to be mapped. True: mapped, failed for good, or not a point.
    bool done = false;
    PointState state = PointState::Waiting;
};

struct PointTable {
    static constexpr int kRows = 5001;
    std::array<PointRow, kRows> rows{};
    // Rows of the list last loaded or made; rows after it may hold lines of
    // an older, longer list.
    int count = 0;
    // Told when a list is loaded or made and when a run changes a row.
    Listeners changed;

    PointRow& operator[](int row) { return rows.at(static_cast<std::size_t>(row)); }
    const PointRow& operator[](int row) const { return rows.at(static_cast<std::size_t>(row)); }
};

}  // namespace vantrel
