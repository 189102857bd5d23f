#include "sky/SkyPicture.h"

#include "limits/HorizonLimits.h"
#include "platform/NumberText.h"
#include "points/PointLine.h"
#include "state/Context.h"

#include <algorithm>

namespace vantrel {

Rgb stateColour(PointState state) {
    switch (state) {
        case PointState::Waiting:
            return {150, 160, 175};
        case PointState::Mapped:
            return {46, 184, 72};
        case PointState::RejectedStars:
            return {245, 140, 20};
        case PointState::RejectedNorthAngle:
            return {190, 90, 230};
        case PointState::Failed:
            return {230, 40, 40};
        case PointState::Skipped:
            return {70, 110, 190};
    }
    return {};
}

std::string_view stateLabel(PointState state) {
    switch (state) {
        case PointState::Waiting:
            return "waiting";
        case PointState::Mapped:
            return "mapped";
        case PointState::RejectedStars:
            return "rejected: stars";
        case PointState::RejectedNorthAngle:
            return "rejected: north angle";
        case PointState::Failed:
            return "failed";
        case PointState::Skipped:
            return "skipped: out of bounds";
    }
    return "";
}

std::vector<SkyPoint> skyPoints(const Context& ctx) {
    const PointTable& table = ctx.points;
    const int rows = std::min(table.count, PointTable::kRows);
    const int inProgress = ctx.state.progress.currentRow;
    std::vector<SkyPoint> points;
    points.reserve(static_cast<std::size_t>(std::max(rows, 0)));
    for (int row = 0; row < rows; ++row) {
        const PointRow& point = table[row];
        const PointLineFields fields = parsePointLine(point.line);
        const auto az = toNumber(fields.azimuth);
        const auto alt = toNumber(fields.altitude);
        if (!az || !alt) continue;
        points.push_back({row, *az, *alt, point.state, row == inProgress});
    }
    return points;
}

std::vector<std::pair<double, double>> horizonOutline(const HorizonProfile& profile) {
    std::vector<std::pair<double, double>> corners;
    corners.reserve(2 * HorizonProfile::kRows);
    for (int row = 0; row < HorizonProfile::kRows; ++row) {
        const double limit = std::clamp<double>(profile.limitPoints[row][HorizonProfile::Altitude], 0, 90);
        corners.emplace_back(std::max(0.0, row - 0.5), limit);
        corners.emplace_back(std::min(360.0, row + 0.5), limit);
    }
    return corners;
}

std::vector<std::pair<double, double>> excludedAzimuths(const HorizonProfile& profile) {
    // The bounds test compares whole degrees: an azimuth is refused when it
    // rounds below the rounded low limit or above the rounded high limit.
    const double low = roundHalfEven(profile.azLowLimit) - 0.5;
    const double high = roundHalfEven(profile.azHighLimit) + 0.5;
    std::vector<std::pair<double, double>> sectors;
    if (low > 0) sectors.emplace_back(0.0, std::min(low, 360.0));
    if (high < 360) sectors.emplace_back(std::max(high, 0.0), 360.0);
    return sectors;
}

}  // namespace vantrel
