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
                          request.spacingDeg);
            for (const ModelSample& r : samples) {
                double az = 0, alt = 0;
                azAltOf(r.place, az, alt);
                EXPECT_GE(separation(p.azimuthDeg, p.altitudeDeg, az, alt), request.spacingDeg);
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
