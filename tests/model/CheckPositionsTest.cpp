// Where the pointing check looks: inside the limits, spread over the free
// sky, between the model's points.
#include "model/CheckPositions.h"

#include "limits/HorizonLimits.h"

#include <erfa.h>
#include <erfam.h>
#include <gmock/gmock.h>

#include <algorithm>

namespace vantrel::model {
namespace {

// A horizon at 15 degrees with a wall of 50 from azimuth 90 to 150, and the
// azimuth range 10 to 350.
HorizonProfile wallProfile() {
    HorizonProfile p;
    for (int az = 0; az < HorizonProfile::kRows; ++az)
        p.limitPoints[az][HorizonProfile::Altitude] = az >= 90 && az <= 150 ? 50 : 15;
    p.azLowLimit = 10;
    p.azHighLimit = 350;
    p.limitsSet = true;
    return p;
}

double separation(const SkySpot& a, double az, double alt) {
    return eraSeps(a.azimuthDeg * ERFA_DD2R, a.altitudeDeg * ERFA_DD2R, az * ERFA_DD2R, alt * ERFA_DD2R) * ERFA_DR2D;
}

// A run's grid: every 30 degrees of azimuth at 30 and 60.
std::vector<SkySpot> gridRun() {
    std::vector<SkySpot> spots;
    for (double alt : {30.0, 60.0})
        for (double az = 15; az < 350; az += 30) spots.push_back({az, alt});
    return spots;
}

TEST(CheckPositions, PicksLieInsideTheLimitsBetweenTheModelsPointsAndSpreadOverTheSky) {
    const HorizonProfile limits = wallProfile();
    const std::vector<SkySpot> recorded = gridRun();
    SuggestRequest request;
    request.count = 12;
    request.lowAltitude = 20;
    request.highAltitude = 80;
    request.latitudeDeg = 50;
    const std::vector<SuggestedPoint> picks = checkPositions(recorded, limits, request);
    ASSERT_EQ(picks.size(), 12u);
    int lowest = 0, east = 0;
    for (const SuggestedPoint& p : picks) {
        SCOPED_TRACE(std::to_string(p.azimuthDeg) + " " + std::to_string(p.altitudeDeg));
        EXPECT_FALSE(boundsVerdict(limits, p.azimuthDeg, p.altitudeDeg).outOfBounds());
        EXPECT_GE(p.altitudeDeg, 20);
        EXPECT_LE(p.altitudeDeg, 80);
        // The grid's points are 15 degrees apart along a row at 60: half of that.
        for (const SkySpot& r : recorded) EXPECT_GE(separation(r, p.azimuthDeg, p.altitudeDeg), 7.4);
        for (const SuggestedPoint& q : picks)
            if (&q != &p) {
                EXPECT_GT(separation({q.azimuthDeg, q.altitudeDeg}, p.azimuthDeg, p.altitudeDeg), 10);
            }
        lowest += p.altitudeDeg < 24;
        east += p.azimuthDeg < 180;
    }
    EXPECT_LE(lowest, 4) << "spread over the sky, not along its lowest edge";
    EXPECT_GE(east, 3);
    EXPECT_LE(east, 9);
}

TEST(CheckPositions, AGermanMountVisitsOneSideThenTheOther) {
    SuggestRequest request;
    request.count = 10;
    request.latitudeDeg = 50;
    request.german = true;
    const std::vector<SuggestedPoint> picks = checkPositions({}, wallProfile(), request);
    ASSERT_EQ(picks.size(), 10u);
    const auto firstFlipped = std::find_if(picks.begin(), picks.end(), [](const auto& p) { return p.flipped; });
    EXPECT_NE(firstFlipped, picks.begin());
    EXPECT_NE(firstFlipped, picks.end()) << "both sides of the meridian";
    EXPECT_TRUE(std::all_of(firstFlipped, picks.end(), [](const auto& p) { return p.flipped; }));
}

TEST(CheckPositions, ASkyTooSmallForTheClearanceStillGivesPicksAndATinyOneFewer) {
    // Open only between azimuth 170 and 190 above 70 degrees.
    HorizonProfile narrow = wallProfile();
    narrow.azLowLimit = 170;
    narrow.azHighLimit = 190;
    SuggestRequest request;
    request.count = 6;
    request.lowAltitude = 70;
    request.highAltitude = 76;
    // Points all over the little sky: no position is half their spacing away.
    std::vector<SkySpot> crowded;
    for (double az = 170; az <= 190; az += 3)
        for (double alt = 70; alt <= 76; alt += 3) crowded.push_back({az, alt});
    EXPECT_EQ(checkPositions(crowded, narrow, request).size(), 6u);
    request.count = 200;
    const std::size_t all = checkPositions(crowded, narrow, request).size();
    EXPECT_GT(all, 6u);
    EXPECT_LT(all, 200u) << "no more picks than grid positions in the free sky";
}

}  // namespace
}  // namespace vantrel::model
