#include "model/PointSuggestion.h"

#include "limits/HorizonLimits.h"

#include <erfa.h>
#include <erfam.h>
#include <gmock/gmock.h>

#include <cmath>

namespace vantrel::model {
namespace {

constexpr double kLatitude = 51.5;

// A horizon at 10 degrees with a wall of 40 from azimuth 90 to 180, and the
// azimuth range 20 to 340.
HorizonProfile wallProfile() {
    HorizonProfile p;
    for (int az = 0; az < HorizonProfile::kRows; ++az)
        p.limitPoints[az][HorizonProfile::Altitude] = az >= 90 && az <= 180 ? 40 : 10;
    p.azLowLimit = 20;
    p.azHighLimit = 340;
    p.limitsSet = true;
    return p;
}

// Recorded points on a coarse ring, offset by IH and ID; a German mount's
// points west of the meridian on the flipped side.
std::vector<ModelSample> ring(int count, bool german, double altitude = 50) {
    std::vector<ModelSample> samples;
    for (int i = 0; i < count; ++i) {
        double ha = 0, dec = 0;
        eraAe2hd((30 + 300.0 * i / count) * ERFA_DD2R, altitude * ERFA_DD2R, kLatitude * ERFA_DD2R, &ha, &dec);
        ModelSample s;
        s.place = {eraAnpm(ha), dec, kLatitude * ERFA_DD2R, german && eraAnpm(ha) >= 0};
        TermValues v{};
        v[termIndex(Term::IH)] = 60;
        v[termIndex(Term::ID)] = -30;
        s.offset = modelShift(v, s.place);
        s.offset.west += (i % 3) - 1;
        samples.push_back(s);
    }
    return samples;
}

double separation(double az1, double alt1, double az2, double alt2) {
    return eraSeps(az1 * ERFA_DD2R, alt1 * ERFA_DD2R, az2 * ERFA_DD2R, alt2 * ERFA_DD2R) * ERFA_DR2D;
}

TEST(PointSuggestion, EveryPickPassesTheBoundsAndKeepsItsDistance) {
    for (bool german : {false, true}) {
        SCOPED_TRACE(german ? "german" : "fork");
        const std::vector<ModelSample> samples = ring(18, german);
        const ModelFit fit = fitModel(samples);
        ASSERT_TRUE(fit.ok) << fit.problem;
        SuggestRequest request;
        request.count = 30;
        request.latitudeDeg = kLatitude;
        request.german = german;
        const HorizonProfile limits = wallProfile();
        const Suggestion s = suggestPoints(samples, fit, limits, request);
        ASSERT_EQ(s.problem, "");
        ASSERT_EQ(s.points.size(), 30u);
        int flipped = 0;
        for (std::size_t i = 0; i < s.points.size(); ++i) {
            const SuggestedPoint& p = s.points[i];
            EXPECT_FALSE(boundsVerdict(limits, p.azimuthDeg, p.altitudeDeg).outOfBounds())
                << p.azimuthDeg << " " << p.altitudeDeg;
            EXPECT_GE(p.altitudeDeg, request.lowAltitude);
            EXPECT_LE(p.altitudeDeg, request.highAltitude);
            for (std::size_t j = 0; j < i; ++j)
                EXPECT_GE(separation(p.azimuthDeg, p.altitudeDeg, s.points[j].azimuthDeg, s.points[j].altitudeDeg),
                          std::max(request.spacingDeg, s.spacingDeg));
            for (const ModelSample& r : samples) {
                double az = 0, alt = 0;
                azAltOf(r.place, az, alt);
                EXPECT_GE(separation(p.azimuthDeg, p.altitudeDeg, az, alt),
                          std::max(request.spacingDeg, s.clearanceDeg));
            }
            flipped += p.flipped;
            // One side of the pier after the other: at most one flip.
            if (i > 0 && p.flipped != s.points[i - 1].flipped) {
                EXPECT_TRUE(p.flipped) << "back to the first side";
            }
        }
        if (german) {
            int recordedFlipped = 0;
            for (const ModelSample& r : samples) recordedFlipped += r.place.flipped;
            const int sideDifference = (recordedFlipped + flipped) - (18 - recordedFlipped + 30 - flipped);
            EXPECT_LE(std::abs(sideDifference), 1) << "the sides stay balanced";
        } else {
            EXPECT_EQ(flipped, 0);
        }
    }
}

TEST(PointSuggestion, PicksGoWhereTheTermsAreLeastKnown) {
    // Every recorded point in one patch of the southern sky: points near it
    // would teach the fit little.
    std::vector<ModelSample> samples;
    for (int i = 0; i < 18; ++i) {
        double ha = 0, dec = 0;
        eraAe2hd((160 + 8.0 * (i % 6)) * ERFA_DD2R, (30 + 6.0 * (i / 6)) * ERFA_DD2R, kLatitude * ERFA_DD2R, &ha, &dec);
        ModelSample s;
        s.place = {eraAnpm(ha), dec, kLatitude * ERFA_DD2R, false};
        s.offset = {10.0 + (i % 3), -5.0 + (i % 2)};
        samples.push_back(s);
    }
    const ModelFit fit = fitModel(samples);
    ASSERT_TRUE(fit.ok);
    SuggestRequest request;
    request.count = 6;
    request.latitudeDeg = kLatitude;
    HorizonProfile open = wallProfile();
    for (auto& row : open.limitPoints) row[HorizonProfile::Altitude] = 10;
    const Suggestion s = suggestPoints(samples, fit, open, request);
    ASSERT_EQ(s.points.size(), 6u);
    for (const SuggestedPoint& p : s.points) {
        double nearest = 180;
        for (const ModelSample& r : samples) {
            double az = 0, alt = 0;
            azAltOf(r.place, az, alt);
            nearest = std::min(nearest, separation(p.azimuthDeg, p.altitudeDeg, az, alt));
        }
        EXPECT_GT(nearest, 20) << p.azimuthDeg << " " << p.altitudeDeg;
    }
}

HorizonProfile openSky() {
    HorizonProfile p = wallProfile();
    for (auto& row : p.limitPoints) row[HorizonProfile::Altitude] = 10;
    p.azLowLimit = 0;
    p.azHighLimit = 360;
    return p;
}

// The places of a German or fork mount at these alt/az positions.
std::vector<ModelSample> samplesAt(const std::vector<std::pair<double, double>>& azAlt, bool german) {
    std::vector<ModelSample> samples;
    for (const auto& [az, alt] : azAlt) {
        ModelSample s;
        s.place = placeAt(az, alt, kLatitude, german);
        TermValues v{};
        v[termIndex(Term::IH)] = 60;
        v[termIndex(Term::ME)] = -30;
        s.offset = modelShift(v, s.place);
        s.offset.north += static_cast<double>(samples.size() % 3) - 1;
        samples.push_back(s);
    }
    return samples;
}

// A grid of 12 over altitudes 20 to 85, as a first run would record.
std::vector<std::pair<double, double>> coarseGrid() {
    std::vector<std::pair<double, double>> spots;
    for (int r = 0; r < 3; ++r)
        for (int c = 0; c < 4; ++c) spots.emplace_back(5 + 349.0 * c / 3, 20 + 65.0 * r / 2);
    return spots;
}

double closestPair(const std::vector<SuggestedPoint>& points) {
    double closest = 180;
    for (std::size_t i = 0; i < points.size(); ++i)
        for (std::size_t j = i + 1; j < points.size(); ++j)
            closest = std::min(closest, separation(points[i].azimuthDeg, points[i].altitudeDeg, points[j].azimuthDeg,
                                                   points[j].altitudeDeg));
    return closest;
}

// The picks keep 0.3 of the distance between neighbours of the same number of
// points laid evenly (hexagons) over the free sky, its area by hand: the
// band between altitudes a and b is 2 pi (sin b - sin a) steradians.
TEST(PointSuggestion, PicksKeepApartByADistanceThatFollowsTheCountAndTheFreeSky) {
    const double squareDegreesPerSteradian = std::pow(180 / M_PI, 2);
    const auto band = [&](double low, double high, double azimuthDeg) {
        return azimuthDeg / 360 * 2 * M_PI * (std::sin(high * ERFA_DD2R) - std::sin(low * ERFA_DD2R)) *
               squareDegreesPerSteradian;
    };
    const auto even = [](double area, int n) { return 0.3 * std::sqrt(2 * area / (std::sqrt(3.0) * n)); };
    HorizonProfile halfSky = openSky();
    halfSky.azLowLimit = 90;
    halfSky.azHighLimit = 270;
    struct Case {
        const char* name;
        int count;
        HorizonProfile limits;
        double low, high, azimuthDeg;  // the free sky
    };
    const Case cases[] = {
        {"12 over the open sky", 12, openSky(), 20, 85, 360},
        {"48 over the open sky", 48, openSky(), 20, 85, 360},
        {"12 over half the azimuths", 12, halfSky, 20, 85, 180},
        {"12 between altitudes 50 and 85", 12, openSky(), 50, 85, 360},
    };
    const std::vector<ModelSample> samples = samplesAt(coarseGrid(), false);
    const ModelFit fit = fitModel(samples);
    ASSERT_TRUE(fit.ok) << fit.problem;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        SuggestRequest request;
        request.count = c.count;
        request.latitudeDeg = kLatitude;
        request.lowAltitude = c.low;
        request.highAltitude = c.high;
        const Suggestion s = suggestPoints(samples, fit, c.limits, request);
        ASSERT_EQ(s.problem, "");
        ASSERT_EQ(static_cast<int>(s.points.size()), c.count);
        const double area = band(c.low, c.high, c.azimuthDeg);
        // The candidates' rows stand for cells 3 degrees high: a few per cent more sky.
        EXPECT_NEAR(s.spacingDeg, even(area, c.count), 0.06 * even(area, c.count));
        EXPECT_NEAR(s.clearanceDeg, even(area, c.count + 12), 0.06 * even(area, c.count + 12));
        EXPECT_GE(closestPair(s.points), 0.94 * even(area, c.count));
        for (const SuggestedPoint& p : s.points)
            for (const auto& [az, alt] : coarseGrid())
                EXPECT_GE(separation(p.azimuthDeg, p.altitudeDeg, az, alt), 0.94 * even(area, c.count + 12));
    }
}

// On a German mount each side's points tell ID, CH and NP from the others:
// the picks go to both sides, balancing what is recorded.
TEST(PointSuggestion, AGermanMountsPicksBalanceTheTwoSides) {
    struct Case {
        const char* name;
        std::vector<std::pair<double, double>> recorded;
        int count;
        int flippedPicks;  // west of the meridian
    };
    std::vector<std::pair<double, double>> east;  // on the normal side only
    for (int i = 0; i < 8; ++i) east.emplace_back(40 + 15 * i, 30 + 5 * (i % 3));
    const Case cases[] = {
        {"a grid on both sides", coarseGrid(), 12, -1},
        {"eight points east, four picks", east, 4, 4},
        {"eight points east, twelve picks", east, 12, 10},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::vector<ModelSample> samples = samplesAt(c.recorded, true);
        const ModelFit fit = fitModel(samples);
        ASSERT_TRUE(fit.ok) << fit.problem;
        SuggestRequest request;
        request.count = c.count;
        request.latitudeDeg = kLatitude;
        request.german = true;
        const Suggestion s = suggestPoints(samples, fit, openSky(), request);
        ASSERT_EQ(static_cast<int>(s.points.size()), c.count);
        int flipped = 0, recordedFlipped = 0;
        for (const SuggestedPoint& p : s.points) {
            flipped += p.flipped;
            double ha = 0, dec = 0;
            eraAe2hd(p.azimuthDeg * ERFA_DD2R, p.altitudeDeg * ERFA_DD2R, kLatitude * ERFA_DD2R, &ha, &dec);
            EXPECT_EQ(p.flipped, eraAnpm(ha) >= 0) << "west of the meridian is the flipped side";
        }
        for (const ModelSample& r : samples) recordedFlipped += r.place.flipped;
        if (c.flippedPicks >= 0) {
            EXPECT_EQ(flipped, c.flippedPicks);
        } else {
            const int all = static_cast<int>(samples.size()) + c.count;
            EXPECT_LE(std::abs(2 * (recordedFlipped + flipped) - all), 1);
        }
        EXPECT_GE(closestPair(s.points), s.spacingDeg);
    }
}

// The standard error of `term` that these places give, fitted with the six
// base terms and it, for a noise of 1.
double sigmaWith(const std::vector<MountPlace>& places, Term term) {
    std::vector<Term> terms = baseTermList();
    terms.push_back(term);
    const DesignCovariance c = designCovariance(places, terms);
    return c.size == 0 ? 1e9 : std::sqrt(c.at(kBaseTermCount, kBaseTermCount));
}

// Points all at altitude 50 cannot tell a fork's declination axis flexure
// (DAF: sin of the altitude, west) or HCEC from the collimation error, and
// on a German mount leave tube flexure (sin z toward the horizon) and fork
// flexure loose; the fit, given none of them, chose none. The picks must
// pin each down better than 12 more points on a grid would, not leave them
// to chance.
TEST(PointSuggestion, AnOptionalTermTheFitDidNotChooseIsStillGuarded) {
    struct Case {
        bool german;
        Term term;
    };
    const Case cases[] = {{false, Term::DAF}, {false, Term::HCEC}, {true, Term::TF}, {true, Term::FO}};
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.german ? "german " : "fork ") + termName(c.term));
        const std::vector<ModelSample> samples = ring(18, c.german);
        const ModelFit fit = fitModel(samples);
        ASSERT_TRUE(fit.ok) << fit.problem;
        for (const TermEstimate& t : fit.terms) ASSERT_NE(t.term, c.term);
        SuggestRequest request;
        request.count = 12;
        request.latitudeDeg = kLatitude;
        request.german = c.german;
        const Suggestion s = suggestPoints(samples, fit, openSky(), request);
        ASSERT_EQ(s.points.size(), 12u);
        std::vector<MountPlace> recorded, withPicks, withGrid;
        for (const ModelSample& r : samples) recorded.push_back(r.place);
        withPicks = withGrid = recorded;
        for (const SuggestedPoint& p : s.points)
            withPicks.push_back(placeAt(p.azimuthDeg, p.altitudeDeg, kLatitude, c.german));
        for (const auto& [az, alt] : coarseGrid()) withGrid.push_back(placeAt(az, alt, kLatitude, c.german));
        const double picked = sigmaWith(withPicks, c.term);
        EXPECT_GT(sigmaWith(recorded, c.term), 3 * picked) << "the ring alone leaves it loose";
        EXPECT_LT(picked, sigmaWith(withGrid, c.term)) << "better than 12 more on a grid";
    }
}

TEST(PointSuggestion, NoFitOrNoRoomGivesAReason) {
    const std::vector<ModelSample> two = ring(2, false);
    SuggestRequest request;
    request.latitudeDeg = kLatitude;
    EXPECT_EQ(suggestPoints(two, fitModel(two), wallProfile(), request).problem,
              "There is no fit to improve: 2 points are too few for a fit: at least 3 are needed.");

    const std::vector<ModelSample> samples = ring(18, false);
    HorizonProfile closed = wallProfile();
    for (auto& row : closed.limitPoints) row[HorizonProfile::Altitude] = 89;
    const Suggestion none = suggestPoints(samples, fitModel(samples), closed, request);
    EXPECT_TRUE(none.points.empty());
    EXPECT_EQ(none.problem,
              "No position between altitudes 20 and 85 passes the horizon and azimuth limits away from the recorded "
              "points.");
}

}  // namespace
}  // namespace vantrel::model
