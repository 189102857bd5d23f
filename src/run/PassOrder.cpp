#include "run/PassOrder.h"

#include "platform/NumberText.h"
#include "points/PointLine.h"
#include "state/Context.h"

namespace vantrel {

std::optional<SkyPlace> placeOfRow(const PointTable& table, int row) {
    const PointLineFields fields = parsePointLine(table[row].line);
    const std::optional<double> az = toNumber(fields.azimuth), alt = toNumber(fields.altitude);
    if (!az || !alt) return std::nullopt;
    return SkyPlace{*az, *alt};
}

std::vector<int> shortestPassOrder(Context& ctx) {
    std::vector<int> rows, unusable;
    std::vector<SkyPlace> places;
    for (int row = 0; row < PointTable::kVisited; ++row) {
        if (ctx.myPoints[row].done) continue;
        if (const std::optional<SkyPlace> place = placeOfRow(ctx.myPoints, row)) {
            rows.push_back(row);
            places.push_back(*place);
        } else {
            unusable.push_back(row);
        }
    }
    if (places.empty()) return unusable;

    MotionRates rates = ctx.observatory.motionRates();
    rates.waitForDome = ctx.settings.chkWaitForDome != 0;
    const DevicePositions now = ctx.observatory.positions();
    MountPlace start{places.front(), places.front().az};
    if (now.mount) start = MountPlace{{now.mount->az, now.mount->alt}, now.domeAz.value_or(now.mount->az)};

    std::vector<int> order;
    order.reserve(rows.size() + unusable.size());
    for (int index : shortestOrder(rates, start, places)) order.push_back(rows[static_cast<std::size_t>(index)]);
    order.insert(order.end(), unusable.begin(), unusable.end());
    return order;
}

}  // namespace vantrel
