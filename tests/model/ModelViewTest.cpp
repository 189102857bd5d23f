// What the pointing-model window shows, from made-up model files: the table
// and notes, each point's residual and place, and which point a click is on.
#include "model/ModelView.h"

#include "support/ModelFiles.h"

#include <gmock/gmock.h>

#include <cmath>
#include <limits>

namespace vantrel::model {
namespace {

using ::testing::HasSubstr;
using ::testing::StartsWith;

ModelAnalysis analysed(const test::MadeUpModel& m, std::vector<int> excluded = {}) {
    SiteFallback site;
    site.latitudeDeg = m.latitude;
    site.longitudeDeg = 0;
    return analyseModelText(test::madeUpModelFile(m), site, {std::move(excluded), std::nullopt});
}

TEST(ModelView, TheTableHoldsTheFittedTermsAndTheNotesTheRestOfTheReport) {
    const ModelAnalysis a = analysed({.points = 40, .wild = 7});
    ASSERT_TRUE(a.fit.ok) << a.problem;
    const std::vector<TermRow> rows = termRows(a);
    ASSERT_EQ(rows.size(), a.fit.terms.size());
    std::string table;
    for (const TermRow& r : rows) table += r.name + " " + r.value + " " + r.sigma + "\n";
    // Together they are the report, line for line.
    EXPECT_EQ(table + reportNotes(a), reportText(a));
    EXPECT_THAT(reportNotes(a), StartsWith("Sky RMS "));
    EXPECT_THAT(reportNotes(a), HasSubstr("Outlier: point 8 "));
    EXPECT_EQ(rows[0].name, "IH");
}

TEST(ModelView, WithoutAFitThereIsNoTableAndThePointsShowTheirRecordedOffsets) {
    const ModelAnalysis a = analysed({.points = 2});
    ASSERT_FALSE(a.fit.ok);
    EXPECT_TRUE(termRows(a).empty());
    EXPECT_EQ(reportNotes(a), "");
    const auto points = residualPoints(a, {false, true}, true);
    ASSERT_EQ(points.size(), 2u);
    EXPECT_EQ(points[1].shift.west, a.samples[1].offset.west);
    EXPECT_TRUE(points[1].excluded);
    EXPECT_FALSE(points[0].excluded);
}

TEST(ModelView, ResidualsBeforeAndAfterTheFitKeepTheirMarks) {
    const ModelAnalysis a = analysed({.points = 40, .wild = 7}, {3});
    ASSERT_TRUE(a.fit.ok) << a.problem;
    std::vector<bool> excluded(40, false);
    excluded[2] = true;
    const auto before = residualPoints(a, excluded, false);
    const auto after = residualPoints(a, excluded, true);
    ASSERT_EQ(after.size(), 40u);
    EXPECT_EQ(before[5].shift.north, a.samples[5].offset.north);
    EXPECT_EQ(after[5].shift.north, a.fit.residuals[5].after.north);
    // The model's offsets are minutes; the fit leaves the scatter and what
    // the wild point pulls.
    EXPECT_LT(std::hypot(after[5].shift.west, after[5].shift.north),
              std::hypot(before[5].shift.west, before[5].shift.north) / 4);
    EXPECT_TRUE(after[7].outlier);
    EXPECT_TRUE(after[2].excluded);
    for (const ResidualPoint& p : after) {
        EXPECT_GT(p.haHours, -12);
        EXPECT_LE(p.haHours, 12);
    }
}

// Twelve columns carry the mount's azimuth and altitude; six columns do not,
// and the place comes from hour angle, declination and latitude instead.
TEST(ModelView, TheMountsPlaceOnTheHorizonWithOrWithoutItsOwnColumns) {
    for (bool twelve : {true, false}) {
        SCOPED_TRACE(twelve ? "twelve columns" : "six columns");
        const ModelAnalysis a = analysed({.points = 12, .twelveColumns = twelve});
        ASSERT_EQ(a.samples.size(), 12u) << a.problem;
        for (std::size_t i = 0; i < 12; ++i) {
            const AzAlt at = mountAzAlt(a, i);
            const auto [az, alt] = test::madeUpPlace(static_cast<int>(i));
            if (twelve) {
                EXPECT_EQ(at.azDeg, az);
                EXPECT_EQ(at.altDeg, alt);
            } else {
                // Back to hour angle and declination: the mount's own.
                double ha = 0, dec = 0;
                eraAe2hd(at.azDeg * ERFA_DD2R, at.altDeg * ERFA_DD2R, 51.48 * ERFA_DD2R, &ha, &dec);
                EXPECT_NEAR(std::remainder(ha - a.samples[i].place.haRad, 2 * ERFA_DPI), 0, 1e-9);
                EXPECT_NEAR(dec, a.samples[i].place.decRad, 1e-9);
            }
        }
    }
}

struct Direction {
    const char* name;
    double haHours, decDeg;  // where the mount is, at latitude 0
    SkyShift shift;
    int dAz, dAlt;  // which way the place moves: -1, 0 or +1
};
void PrintTo(const Direction& d, std::ostream* os) { *os << d.name; }

class ShiftedPlaceTest : public ::testing::TestWithParam<Direction> {};

TEST_P(ShiftedPlaceTest, MovesTheWayTheShiftPoints) {
    const Direction& d = GetParam();
    const MountPlace place{d.haHours * 15 * ERFA_DD2R, d.decDeg * ERFA_DD2R, 0, false};
    const AzAlt from = shiftedAzAlt(place, {});
    const AzAlt to = shiftedAzAlt(place, d.shift);
    const double dAz = std::remainder(to.azDeg - from.azDeg, 360.0);
    const double dAlt = to.altDeg - from.altDeg;
    // 60" on the sky.
    EXPECT_NEAR(std::hypot(dAz * std::cos(from.altDeg * ERFA_DD2R), dAlt) * 3600, 60, 0.01);
    // Which way, or not at all (within 0.1", rounding and the curve of the sky).
    auto way = [](double degrees) { return degrees * 3600 > 0.1 ? 1 : degrees * 3600 < -0.1 ? -1 : 0; };
    EXPECT_EQ(way(dAz), d.dAz) << dAz * 3600;
    EXPECT_EQ(way(dAlt), d.dAlt) << dAlt * 3600;
}

// At latitude 0: south of the zenith on the meridian north is up; due east
// on the horizon north is north, west is up.
INSTANTIATE_TEST_SUITE_P(ModelView, ShiftedPlaceTest,
                         ::testing::Values(Direction{"NorthOnTheMeridianIsUp", 0, -30, {0, 60}, 0, +1},
                                           Direction{"WestOnTheMeridianIsWest", 0, -30, {60, 0}, +1, 0},
                                           Direction{"NorthInTheEastIsTowardNorth", -5, 0, {0, 60}, -1, 0},
                                           Direction{"WestInTheEastIsUp", -5, 0, {60, 0}, 0, +1}),
                         [](const ::testing::TestParamInfo<Direction>& info) { return std::string(info.param.name); });

TEST(ModelView, RoundedUpToOneTwoOrFive) {
    const std::pair<double, double> cases[] = {{0.3, 0.5},
                                               {1, 1},
                                               {1.2, 2},
                                               {2, 2},
                                               {4.1, 5},
                                               {7, 10},
                                               {120, 200},
                                               {600, 1000},
                                               {0, 1},
                                               {-3, 1},
                                               {std::numeric_limits<double>::quiet_NaN(), 1}};
    for (const auto& [value, rounded] : cases) EXPECT_DOUBLE_EQ(roundedUp(value), rounded) << value;
}

struct Click {
    const char* name;
    std::vector<ScreenPoint> points;
    ScreenPoint at;
    std::optional<std::size_t> picked;
};
void PrintTo(const Click& c, std::ostream* os) { *os << c.name; }

class NearestPointTest : public ::testing::TestWithParam<Click> {};

TEST_P(NearestPointTest, PicksTheNearestWithinReach) {
    const Click& c = GetParam();
    EXPECT_EQ(nearestPoint(c.points, c.at, 8), c.picked);
}

INSTANTIATE_TEST_SUITE_P(ModelView, NearestPointTest,
                         ::testing::Values(Click{"NoPoints", {}, {5, 5}, std::nullopt},
                                           Click{"OnAPoint", {{10, 10}, {50, 50}}, {50, 50}, 1},
                                           Click{"TheNearerOfTwoInReach", {{10, 10}, {16, 10}}, {14, 10}, 1},
                                           Click{"AtTheEdgeOfReach", {{10, 10}}, {18, 10}, 0},
                                           Click{"JustOutOfReach", {{10, 10}}, {18.1, 10}, std::nullopt},
                                           Click{"EqualDistancesTakeTheFirst", {{0, 0}, {10, 0}}, {5, 0}, 0}),
                         [](const ::testing::TestParamInfo<Click>& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace vantrel::model
