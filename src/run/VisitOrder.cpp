#include "run/VisitOrder.h"

#include <algorithm>
#include <cmath>
#include <numeric>

namespace vantrel {

namespace {

// A 2-opt sweep over a few thousand points takes milliseconds; this bounds
// the rare list that keeps finding small gains.
constexpr int kMostSweeps = 200;
// Up to this many points a side the pair costs are kept in a table (25 MB at
// most); beyond it they are figured as needed and 2-opt reverses only
// segments of up to kLongPathWindow points.
constexpr std::size_t kLargestTable = 2500;
constexpr std::size_t kLongPathWindow = 50;

double turnDeg(double fromDeg, double toDeg) {
    double d = std::fmod(toDeg - fromDeg, 360.0);
    if (d > 180) d -= 360;
    if (d <= -180) d += 360;
    return std::fabs(d);
}

double mountSeconds(const MotionRates& rates, const SkyPlace& from, const SkyPlace& to) {
    double seconds = std::max(turnDeg(from.az, to.az), std::fabs(to.alt - from.alt)) / rates.slewRate;
    if (rates.germanMount && westOfMeridian(from.az) != westOfMeridian(to.az)) seconds += rates.flipSeconds;
    return seconds;
}

// Seconds the run waits for the dome to bring its slit from `domeAz` to `az`.
double domeSeconds(const MotionRates& rates, double domeAz, double az) {
    if (!rates.waitForDome || rates.domeRate <= 0) return 0;
    const double turn = turnDeg(domeAz, az);
    return turn > rates.slitWidth / 2 ? turn / rates.domeRate : 0;
}

// Between two points of a path the dome is taken to stand at the first one.
double pairSeconds(const MotionRates& rates, const SkyPlace& from, const SkyPlace& to) {
    return std::max(mountSeconds(rates, from, to), domeSeconds(rates, from.az, to.az));
}

// A path from `start` through `group`: nearest neighbour first, then 2-opt.
std::vector<int> pathThrough(const MotionRates& rates, const MountPlace& start, const std::vector<SkyPlace>& places,
                             const std::vector<int>& group) {
    const std::size_t m = group.size();
    const bool table = m <= kLargestTable;
    std::vector<float> fromStart(m);
    std::vector<float> pair(table ? m * m : 0);
    auto placeAt = [&](std::size_t i) -> const SkyPlace& { return places[static_cast<std::size_t>(group[i])]; };
    for (std::size_t i = 0; i < m; ++i) {
        MountPlace here = start;
        fromStart[i] = static_cast<float>(moveSeconds(rates, here, placeAt(i)));
        if (!table) continue;
        for (std::size_t j = i + 1; j < m; ++j)
            pair[i * m + j] = pair[j * m + i] = static_cast<float>(pairSeconds(rates, placeAt(i), placeAt(j)));
    }
    auto cost = [&](int a, int b) -> float {
        if (a < 0) return fromStart[static_cast<std::size_t>(b)];
        const auto i = static_cast<std::size_t>(a), j = static_cast<std::size_t>(b);
        return table ? pair[i * m + j] : static_cast<float>(pairSeconds(rates, placeAt(i), placeAt(j)));
    };

    std::vector<int> path;  // positions in `group`
    path.reserve(m);
    std::vector<bool> taken(m, false);
    int last = -1;
    for (std::size_t step = 0; step < m; ++step) {
        int next = -1;
        float nearest = 0;
        for (std::size_t j = 0; j < m; ++j) {
            if (taken[j]) continue;
            const float seconds = cost(last, static_cast<int>(j));
            if (next < 0 || seconds < nearest) next = static_cast<int>(j), nearest = seconds;
        }
        taken[static_cast<std::size_t>(next)] = true;
        path.push_back(next);
        last = next;
    }

    const std::size_t window = table ? m : kLongPathWindow;
    bool improved = m > 2;
    for (int sweep = 0; improved && sweep < kMostSweeps; ++sweep) {
        improved = false;
        for (std::size_t i = 0; i + 1 < m; ++i) {
            for (std::size_t j = i + 1; j < m && j - i <= window; ++j) {
                const int before = i == 0 ? -1 : path[i - 1];
                const int first = path[i], lastOfSegment = path[j];
                const float after = j + 1 < m ? cost(first, path[j + 1]) - cost(lastOfSegment, path[j + 1]) : 0.0f;
                const float delta = cost(before, lastOfSegment) - cost(before, first) + after;
                if (delta < -1e-4f) {
                    std::reverse(path.begin() + static_cast<long>(i), path.begin() + static_cast<long>(j) + 1);
                    improved = true;
                }
            }
        }
    }
    std::vector<int> order;
    order.reserve(m);
    for (int position : path) order.push_back(group[static_cast<std::size_t>(position)]);
    return order;
}

// The groups in turn, each a path from where the one before ended.
std::vector<int> pathThroughGroups(const MotionRates& rates, MountPlace start, const std::vector<SkyPlace>& places,
                                   const std::vector<const std::vector<int>*>& groups) {
    std::vector<int> order;
    for (const std::vector<int>* group : groups) {
        if (group->empty()) continue;
        const std::vector<int> part = pathThrough(rates, start, places, *group);
        for (int index : part) moveSeconds(rates, start, places[static_cast<std::size_t>(index)]);
        order.insert(order.end(), part.begin(), part.end());
    }
    return order;
}

}  // namespace

bool westOfMeridian(double azDeg) {
    // The hour angle has the opposite sign of the azimuth's sine, whatever the latitude.
    const double az = std::fmod(std::fmod(azDeg, 360.0) + 360.0, 360.0);
    return az >= 180 || az == 0;
}

double moveSeconds(const MotionRates& rates, MountPlace& place, const SkyPlace& to) {
    double seconds = mountSeconds(rates, place.at, to);
    const double dome = domeSeconds(rates, place.domeAz, to.az);
    seconds = std::max(seconds, dome);
    // A slaved dome turns whether or not the run waits for it.
    if (turnDeg(place.domeAz, to.az) > rates.slitWidth / 2) place.domeAz = to.az;
    place.at = to;
    return seconds;
}

double orderSeconds(const MotionRates& rates, MountPlace start, const std::vector<SkyPlace>& places,
                    const std::vector<int>& order) {
    double seconds = 0;
    for (int index : order) seconds += moveSeconds(rates, start, places[static_cast<std::size_t>(index)]);
    return seconds;
}

std::vector<int> shortestOrder(const MotionRates& rates, const MountPlace& start, const std::vector<SkyPlace>& places) {
    std::vector<int> listOrder(places.size());
    std::iota(listOrder.begin(), listOrder.end(), 0);
    if (places.size() < 2) return listOrder;

    std::vector<std::vector<int>> candidates;
    if (rates.germanMount) {
        // One flip at most: one side of the meridian, then the other.
        std::vector<int> east, west;
        for (int index : listOrder)
            (westOfMeridian(places[static_cast<std::size_t>(index)].az) ? west : east).push_back(index);
        candidates.push_back(pathThroughGroups(rates, start, places, {&east, &west}));
        candidates.push_back(pathThroughGroups(rates, start, places, {&west, &east}));
    } else {
        candidates.push_back(pathThroughGroups(rates, start, places, {&listOrder}));
    }
    std::vector<int> best = listOrder;
    double bestSeconds = orderSeconds(rates, start, places, listOrder);
    for (std::vector<int>& candidate : candidates) {
        const double seconds = orderSeconds(rates, start, places, candidate);
        if (seconds < bestSeconds) bestSeconds = seconds, best = std::move(candidate);
    }
    return best;
}

}  // namespace vantrel
