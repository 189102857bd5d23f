#include "model/PointSuggestion.h"

#include "limits/HorizonLimits.h"
#include "model/TermShiftRows.h"
#include "points/PointLine.h"

#include <erfa.h>
#include <erfam.h>
#include <Eigen/Dense>

#include <algorithm>
#include <cmath>
#include <optional>

namespace vantrel::model {

namespace {

constexpr double kRowStepDeg = 3;
// Picks whose gain is within this fraction of the best go to the region with
// the largest residuals.
constexpr double kNearEqualGain = 0.02;
// Residuals of recorded points within this distance describe a candidate's region.
constexpr double kRegionDeg = 20;
// Keeps the information matrices invertible before the points determine every term.
constexpr double kRidge = 1e-6;
// Rounds of exchanging picks for better candidates after the greedy choice.
constexpr int kExchangeRounds = 3;
// The picks keep this fraction of the distance between neighbours of the same
// number of points spread evenly over the free sky: apart enough that they
// cannot pile up where the fitted terms alone would put them, close enough
// to leave the design its choice.
constexpr double kSpacingFraction = 0.3;
// How much each set with an optional term counts against the fitted set.
constexpr double kOptionalWeight = 0.25;

// A set of terms the design guards: the fitted terms, or those and one
// optional term the fit did not choose but the mount may have.
struct Guarded {
    std::vector<Term> terms;
    double weight = 1;
    Eigen::MatrixXd information;
    Eigen::MatrixXd covariance;  // its inverse, kept current by refresh()
};

struct Candidate {
    SuggestedPoint point;
    std::vector<Eigen::Matrix<double, 2, Eigen::Dynamic>> shifts;  // each guarded set's term shifts here
    double regionResidual = 0;
    bool taken = false;
};

double separationDeg(double az1, double alt1, double az2, double alt2) {
    return eraSeps(az1 * ERFA_DD2R, alt1 * ERFA_DD2R, az2 * ERFA_DD2R, alt2 * ERFA_DD2R) * ERFA_DR2D;
}

Eigen::MatrixXd inverseOf(const Eigen::MatrixXd& information) {
    return information.ldlt().solve(Eigen::MatrixXd::Identity(information.rows(), information.cols()));
}

// The six base terms with the fit's optional ones, then that set with each
// other optional term added.
std::vector<Guarded> guardedSets(const ModelFit& fit) {
    std::vector<Term> fitted = baseTermList();
    for (const TermEstimate& t : fit.terms)
        if (std::find(fitted.begin(), fitted.end(), t.term) == fitted.end()) fitted.push_back(t.term);
    std::vector<Guarded> sets;
    sets.push_back({fitted, 1, {}, {}});
    for (int i = kBaseTermCount; i < kTermCount; ++i) {
        if (std::find(fitted.begin(), fitted.end(), termAt(i)) != fitted.end()) continue;
        std::vector<Term> more = fitted;
        more.push_back(termAt(i));
        sets.push_back({more, kOptionalWeight, {}, {}});
    }
    for (Guarded& g : sets) {
        const auto m = static_cast<Eigen::Index>(g.terms.size());
        g.information = kRidge * Eigen::MatrixXd::Identity(m, m);
    }
    return sets;
}

// How much a point with these shifts lowers the criterion: over the guarded
// sets, the sum of the logs of each term's variance (the log of the
// geometric mean of the standard errors, less a factor). Unlike the
// determinant it cannot buy one term's precision with another's. With C the
// covariance and J the point's rows, the point takes
// (C J^T)(I + J C J^T)^-1 (J C) from C.
double gainOf(const Candidate& c, const std::vector<Guarded>& sets) {
    double gain = 0;
    for (std::size_t s = 0; s < sets.size(); ++s) {
        const Eigen::Matrix<double, 2, Eigen::Dynamic>& j = c.shifts[s];
        const Eigen::MatrixXd& covariance = sets[s].covariance;
        const Eigen::Matrix<double, 2, Eigen::Dynamic> b = j * covariance;
        const Eigen::Matrix2d g = (Eigen::Matrix2d::Identity() + b * j.transpose()).inverse();
        double logs = 0;
        for (Eigen::Index i = 0; i < b.cols(); ++i) logs -= std::log1p(-b.col(i).dot(g * b.col(i)) / covariance(i, i));
        gain += sets[s].weight * logs;
    }
    return gain;
}

void addPoint(std::vector<Guarded>& sets, const Candidate& c, double sign) {
    for (std::size_t s = 0; s < sets.size(); ++s) sets[s].information += sign * c.shifts[s].transpose() * c.shifts[s];
}

void refresh(std::vector<Guarded>& sets) {
    for (Guarded& g : sets) g.covariance = inverseOf(g.information);
}

// The distance between neighbours of `count` points spread evenly (a
// hexagonal pattern) over `area` square degrees.
double evenSpacing(double area, int count) { return std::sqrt(2 * area / (std::sqrt(3.0) * std::max(count, 1))); }

bool clearOf(const Candidate& c, const std::vector<Candidate>& candidates, const std::vector<std::size_t>& picks,
             std::size_t skip, double spacingDeg) {
    for (std::size_t other : picks)
        if (other != skip && separationDeg(c.point.azimuthDeg, c.point.altitudeDeg, candidates[other].point.azimuthDeg,
                                           candidates[other].point.altitudeDeg) < spacingDeg)
            return false;
    return true;
}

// Fedorov's exchange: each pick in turn moves to the candidate, on its own
// side of the pier and clear of the other picks, that lowers the criterion
// most, while that is more than the pick itself does.
void exchangePicks(std::vector<Candidate>& candidates, std::vector<std::size_t>& picks, std::vector<Guarded>& sets,
                   double spacingDeg) {
    std::vector<std::size_t> order(candidates.size());
    std::vector<double> gains(candidates.size());
    for (int round = 0; round < kExchangeRounds; ++round) {
        bool moved = false;
        for (std::size_t& pick : picks) {
            const Candidate& current = candidates[pick];
            addPoint(sets, current, -1);
            refresh(sets);
            const double keep = gainOf(current, sets);
            for (std::size_t i = 0; i < candidates.size(); ++i) {
                gains[i] = gainOf(candidates[i], sets);
                order[i] = i;
            }
            std::sort(order.begin(), order.end(), [&](std::size_t a, std::size_t b) { return gains[a] > gains[b]; });
            std::size_t chosen = pick;
            for (std::size_t i : order) {
                if (gains[i] <= keep + 1e-9 * std::abs(keep)) break;
                const Candidate& c = candidates[i];
                if (c.point.flipped != current.point.flipped) continue;
                if (!clearOf(c, candidates, picks, pick, spacingDeg)) continue;
                chosen = i;
                moved = true;
                break;
            }
            pick = chosen;
            addPoint(sets, candidates[pick], 1);
        }
        if (!moved) break;
    }
    refresh(sets);
}

// Slew cost as the mount moves: both axes at once, azimuth the shorter way.
double slewCost(const SuggestedPoint& a, const SuggestedPoint& b) {
    double daz = std::abs(a.azimuthDeg - b.azimuthDeg);
    daz = std::min(daz, 360 - daz);
    return std::max(daz, std::abs(a.altitudeDeg - b.altitudeDeg));
}

}  // namespace

// One side after the other (a German mount flips once), each side a
// nearest-neighbour path from its lowest-azimuth point.
std::vector<SuggestedPoint> visitingOrder(std::vector<SuggestedPoint> picks) {
    std::stable_sort(picks.begin(), picks.end(), [](const SuggestedPoint& a, const SuggestedPoint& b) {
        if (a.flipped != b.flipped) return !a.flipped;
        return a.azimuthDeg < b.azimuthDeg;
    });
    std::vector<SuggestedPoint> ordered;
    std::size_t sideStart = 0;
    while (sideStart < picks.size()) {
        std::size_t sideEnd = sideStart;
        while (sideEnd < picks.size() && picks[sideEnd].flipped == picks[sideStart].flipped) ++sideEnd;
        std::vector<SuggestedPoint> side(picks.begin() + static_cast<std::ptrdiff_t>(sideStart),
                                         picks.begin() + static_cast<std::ptrdiff_t>(sideEnd));
        std::vector<bool> used(side.size(), false);
        std::size_t at = 0;
        used[0] = true;
        ordered.push_back(side[0]);
        for (std::size_t n = 1; n < side.size(); ++n) {
            std::size_t next = 0;
            double best = 1e300;
            for (std::size_t i = 0; i < side.size(); ++i) {
                if (used[i]) continue;
                const double cost = slewCost(side[at], side[i]);
                if (cost < best) best = cost, next = i;
            }
            used[next] = true;
            ordered.push_back(side[next]);
            at = next;
        }
        sideStart = sideEnd;
    }
    return ordered;
}

std::vector<std::string> suggestedPointLines(const std::vector<SuggestedPoint>& points, long first) {
    std::vector<std::string> lines;
    for (const SuggestedPoint& p : points) lines.push_back(formatPointLine(first++, p.azimuthDeg, p.altitudeDeg));
    return lines;
}

MountPlace placeAt(double azimuthDeg, double altitudeDeg, double latitudeDeg, bool german) {
    double ha = 0, dec = 0;
    eraAe2hd(azimuthDeg * ERFA_DD2R, altitudeDeg * ERFA_DD2R, latitudeDeg * ERFA_DD2R, &ha, &dec);
    ha = eraAnpm(ha);
    return {ha, dec, latitudeDeg * ERFA_DD2R, german && ha >= 0};
}

void azAltOf(const MountPlace& place, double& azimuthDeg, double& altitudeDeg) {
    double az = 0, el = 0;
    eraHd2ae(place.haRad, place.decRad, place.latitudeRad, &az, &el);
    azimuthDeg = az * ERFA_DR2D;
    altitudeDeg = el * ERFA_DR2D;
}

bool germanMount(const std::vector<ModelPoint>& points) {
    return std::any_of(points.begin(), points.end(), [](const ModelPoint& p) { return !p.pierSide.empty(); });
}

Suggestion suggestPoints(const std::vector<ModelSample>& samples, const ModelFit& fit, const HorizonProfile& limits,
                         const SuggestRequest& request) {
    Suggestion out;
    if (!fit.ok) {
        out.problem = "There is no fit to improve: " + (fit.problem.empty() ? std::string("no points.") : fit.problem);
        return out;
    }
    std::vector<Guarded> sets = guardedSets(fit);

    // What the recorded points already tell, and where they are.
    struct Recorded {
        double az, alt, residual;
        bool flipped;
    };
    std::vector<Recorded> recorded;
    for (std::size_t i = 0; i < samples.size(); ++i) {
        Recorded r{};
        azAltOf(samples[i].place, r.az, r.alt);
        const bool used = i < fit.residuals.size() && !fit.residuals[i].excluded;
        r.residual =
            i < fit.residuals.size() ? std::hypot(fit.residuals[i].after.west, fit.residuals[i].after.north) : 0;
        r.flipped = samples[i].place.flipped;
        recorded.push_back(r);
        if (used)
            for (Guarded& g : sets) {
                const auto j = termShiftRows(samples[i].place, g.terms);
                g.information += j.transpose() * j;
            }
    }

    // The free sky: positions on rows of nearly equal spacing that pass the
    // bounds test, each standing for its cell of the sky.
    struct Spot {
        double az, alt;
    };
    std::vector<Spot> sky;
    double freeSky = 0;  // square degrees
    const double low = std::max(std::ceil(request.lowAltitude), 0.0),
                 high = std::min(std::floor(request.highAltitude), 89.0);
    for (double alt = low; alt <= high; alt += kRowStepDeg) {
        const double azStep = std::max(kRowStepDeg, std::round(kRowStepDeg / std::cos(alt * ERFA_DD2R)));
        for (double az = 0; az < 360; az += azStep) {
            if (boundsVerdict(limits, az, alt).outOfBounds()) continue;
            sky.push_back({az, alt});
            freeSky += kRowStepDeg * azStep * std::cos(alt * ERFA_DD2R);
        }
    }
    // Picks keep apart by what K points spread over the free sky would; from
    // the recorded points by what they and the picks together would, so that
    // a well covered sky still has room. Tenths of a degree, as they are told.
    const auto apart = [&](int points) {
        return std::max(request.spacingDeg, std::round(10 * kSpacingFraction * evenSpacing(freeSky, points)) / 10);
    };
    out.spacingDeg = apart(request.count);
    out.clearanceDeg = apart(request.count + static_cast<int>(recorded.size()));
    std::vector<Candidate> candidates;
    for (const Spot& s : sky) {
        bool clear = true;
        double weighted = 0, weights = 0;
        for (const Recorded& r : recorded) {
            const double d = separationDeg(s.az, s.alt, r.az, r.alt);
            if (d < out.clearanceDeg) clear = false;
            if (d < kRegionDeg) weighted += r.residual, weights += 1;
        }
        if (!clear) continue;
        Candidate c;
        const MountPlace place = placeAt(s.az, s.alt, request.latitudeDeg, request.german);
        c.point = {s.az, s.alt, place.flipped};
        for (const Guarded& g : sets) c.shifts.push_back(termShiftRows(place, g.terms));
        c.regionResidual = weights > 0 ? weighted / weights : 0;
        candidates.push_back(std::move(c));
    }
    if (candidates.empty()) {
        out.problem = "No position between altitudes " + std::to_string(static_cast<int>(low)) + " and " +
                      std::to_string(static_cast<int>(high)) +
                      " passes the horizon and azimuth limits away from the recorded points.";
        return out;
    }

    int flippedCount = 0, normalCount = 0;
    for (const Recorded& r : recorded) (r.flipped ? flippedCount : normalCount) += 1;
    std::vector<std::size_t> picks;
    while (static_cast<int>(picks.size()) < request.count) {
        refresh(sets);
        // A German mount takes the next pick on its emptier side when it can.
        std::optional<bool> side;
        if (request.german && flippedCount != normalCount) side = flippedCount < normalCount;
        std::vector<double> gains(candidates.size(), -1);
        double bestGain = -1;
        for (int pass = 0; pass < 2 && bestGain < 0; ++pass) {
            for (std::size_t i = 0; i < candidates.size(); ++i) {
                const Candidate& c = candidates[i];
                if (c.taken || (pass == 0 && side && c.point.flipped != *side)) continue;
                gains[i] = gainOf(c, sets);
                bestGain = std::max(bestGain, gains[i]);
            }
        }
        if (bestGain < 0) break;  // every candidate taken or too near a pick
        std::size_t chosen = 0;
        double chosenRegion = -1;
        for (std::size_t i = 0; i < candidates.size(); ++i) {
            if (gains[i] < 0 || gains[i] < (1 - kNearEqualGain) * bestGain) continue;
            if (candidates[i].regionResidual > chosenRegion) chosenRegion = candidates[i].regionResidual, chosen = i;
        }
        Candidate& pick = candidates[chosen];
        picks.push_back(chosen);
        addPoint(sets, pick, 1);
        (pick.point.flipped ? flippedCount : normalCount) += 1;
        for (Candidate& c : candidates)
            if (separationDeg(c.point.azimuthDeg, c.point.altitudeDeg, pick.point.azimuthDeg, pick.point.altitudeDeg) <
                out.spacingDeg)
                c.taken = true;
    }
    refresh(sets);
    exchangePicks(candidates, picks, sets, out.spacingDeg);
    for (std::size_t i : picks) out.points.push_back(candidates[i].point);
    out.points = visitingOrder(std::move(out.points));
    return out;
}

}  // namespace vantrel::model
