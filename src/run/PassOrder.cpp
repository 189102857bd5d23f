#include "run/PassOrder.h"

#include "platform/NumberText.h"
#include "points/PointLine.h"
#include "state/Context.h"

#include <algorithm>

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
    for (int row = 0; row < PointTable::kRows; ++row) {
        if (ctx.points[row].done) continue;
        if (const std::optional<SkyPlace> place = placeOfRow(ctx.points, row)) {
            rows.push_back(row);
            places.push_back(*place);
        } else {
            unusable.push_back(row);
        }
    }
    if (places.empty()) return unusable;

    MotionRates rates = ctx.observatory.motionRates();
    rates.waitForDome = ctx.settings.waitForDome;
    const DevicePositions now = ctx.observatory.positions();
    MountPlace start{places.front(), places.front().az};
    if (now.mount) start = MountPlace{{now.mount->az, now.mount->alt}, now.domeAz.value_or(now.mount->az)};

    std::vector<int> order;
    order.reserve(rows.size() + unusable.size());
    for (int index : shortestOrder(rates, start, places)) order.push_back(rows[static_cast<std::size_t>(index)]);
    order.insert(order.end(), unusable.begin(), unusable.end());
    return order;
}

void bringMostInformativeForward(Context& ctx, std::vector<int>& rows, std::size_t step) {
    if (!ctx.modelProbe.mostInformative) return;
    const RunProgress& progress = ctx.state.progress;
    std::vector<RowChoice> choices;
    std::vector<std::size_t> positions;
    for (std::size_t i = step; i < rows.size(); ++i) {
        const int row = rows[i];
        if (ctx.points[row].done) continue;
        const std::optional<SkyPlace> place = placeOfRow(ctx.points, row);
        if (!place) continue;
        MountPlace here{{progress.lastAz, progress.lastAlt}, progress.lastDomeAz};
        // A visit costs its move and the rest of a visit as measured so far
        // (the exposure before the first): a near row is not free.
        const double seconds = (progress.placeKnown ? moveSeconds(progress.rates, here, *place) : 0) +
                               progress.restOfVisitSeconds().value_or(std::max(ctx.state.exposureSeconds, 0.0));
        choices.push_back({row, place->az, place->alt, seconds});
        positions.push_back(i);
    }
    if (choices.empty()) return;
    const std::size_t chosen = ctx.modelProbe.mostInformative(choices);
    if (chosen < positions.size()) std::swap(rows[step], rows[positions[chosen]]);
}

}  // namespace vantrel
