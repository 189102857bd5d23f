#include "model/CheckPositions.h"

#include "limits/HorizonLimits.h"

#include <erfa.h>
#include <erfam.h>

#include <algorithm>
#include <cmath>
#include <limits>

namespace vantrel::model {

namespace {

constexpr double kRowStepDeg = 3;

double separationDeg(const SkySpot& a, const SkySpot& b) {
    return eraSeps(a.azimuthDeg * ERFA_DD2R, a.altitudeDeg * ERFA_DD2R, b.azimuthDeg * ERFA_DD2R,
                   b.altitudeDeg * ERFA_DD2R) *
           ERFA_DR2D;
}

struct Direction {
    double x, y, z;
};

Direction directionOf(const SkySpot& s) {
    double v[3];
    eraS2c(s.azimuthDeg * ERFA_DD2R, s.altitudeDeg * ERFA_DD2R, v);
    return {v[0], v[1], v[2]};
}

// Grows with the angle between them; cheap enough for every pair.
double farness(const Direction& a, const Direction& b) { return 1 - (a.x * b.x + a.y * b.y + a.z * b.z); }

// Half the typical distance between neighbouring recorded points: a check
// position at least this far from all of them lies between them.
double clearanceDeg(const std::vector<SkySpot>& recorded) {
    if (recorded.size() < 2) return 0;
    std::vector<double> nearest;
    for (std::size_t i = 0; i < recorded.size(); ++i) {
        double d = std::numeric_limits<double>::infinity();
        for (std::size_t j = 0; j < recorded.size(); ++j)
            if (j != i) d = std::min(d, separationDeg(recorded[i], recorded[j]));
        nearest.push_back(d);
    }
    std::nth_element(nearest.begin(), nearest.begin() + static_cast<std::ptrdiff_t>(nearest.size() / 2), nearest.end());
    return nearest[nearest.size() / 2] / 2;
}

}  // namespace

std::vector<SuggestedPoint> checkPositions(const std::vector<SkySpot>& recorded, const HorizonProfile& limits,
                                           const SuggestRequest& request) {
    // The free sky on a grid of nearly equal spacing.
    std::vector<SkySpot> sky;
    const double low = std::max(std::ceil(request.lowAltitude), 0.0);
    const double high = std::min(std::floor(request.highAltitude), 89.0);
    for (double alt = low; alt <= high; alt += kRowStepDeg) {
        const double azStep = std::max(kRowStepDeg, std::round(kRowStepDeg / std::cos(alt * ERFA_DD2R)));
        for (double az = 0; az < 360; az += azStep)
            if (!boundsVerdict(limits, az, alt).outOfBounds()) sky.push_back({az, alt});
    }
    std::vector<Direction> directions;
    for (const SkySpot& s : sky) directions.push_back(directionOf(s));

    // Positions may be taken between the recorded points; where too few are
    // there, anywhere in the free sky.
    const double clearance = clearanceDeg(recorded);
    std::vector<bool> open(sky.size(), true);
    std::size_t openCount = 0;
    for (std::size_t i = 0; i < sky.size(); ++i) {
        for (const SkySpot& r : recorded) open[i] = open[i] && separationDeg(sky[i], r) >= clearance;
        openCount += open[i];
    }
    if (openCount < static_cast<std::size_t>(request.count)) open.assign(sky.size(), true);

    // Each pick brings the free sky nearest to a pick (greedy k-median):
    // the picks spread over it as its centres, not along its edges.
    std::vector<double> served(sky.size(), 2.0);
    std::vector<SuggestedPoint> picks;
    while (static_cast<int>(picks.size()) < request.count) {
        std::size_t best = sky.size();
        double bestGain = 0;
        for (std::size_t i = 0; i < sky.size(); ++i) {
            if (!open[i]) continue;
            double gain = 0;
            for (std::size_t c = 0; c < sky.size(); ++c)
                gain += std::max(0.0, served[c] - farness(directions[c], directions[i]));
            if (gain > bestGain) best = i, bestGain = gain;
        }
        if (best == sky.size()) break;
        open[best] = false;
        for (std::size_t c = 0; c < sky.size(); ++c)
            served[c] = std::min(served[c], farness(directions[c], directions[best]));
        const SkySpot pick = sky[best];
        double ha = 0, dec = 0;
        eraAe2hd(pick.azimuthDeg * ERFA_DD2R, pick.altitudeDeg * ERFA_DD2R, request.latitudeDeg * ERFA_DD2R, &ha, &dec);
        picks.push_back({pick.azimuthDeg, pick.altitudeDeg, request.german && eraAnpm(ha) >= 0});
    }
    return visitingOrder(std::move(picks));
}

}  // namespace vantrel::model
