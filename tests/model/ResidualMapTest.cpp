// The residual map's arrows on the sky view's disk: from the mount's place,
// pointing where the optics really pointed, and the scale they share.
#include "model/ResidualMap.h"

#include <erfa.h>
#include <erfam.h>
#include <gtest/gtest.h>

#include <cmath>

namespace vantrel {
namespace {

struct Case {
    const char* name;
    double haHours, decDeg;  // the mount, at latitude 0
    model::SkyShift shift;
    DiskPosition direction;  // on the screen: x to the right, y down
};
void PrintTo(const Case& c, std::ostream* os) { *os << c.name; }

model::ModelAnalysis oneSample(double haHours, double decDeg) {
    model::ModelAnalysis a;
    a.contents.records.resize(1);
    a.samples.push_back({{haHours * 15 * ERFA_DD2R, decDeg * ERFA_DD2R, 0, false}, {}});
    return a;
}

class ResidualArrowTest : public ::testing::TestWithParam<Case> {};

TEST_P(ResidualArrowTest, PointsWhereTheOpticsPointed) {
    const Case& c = GetParam();
    const model::ModelAnalysis a = oneSample(c.haHours, c.decDeg);
    model::ResidualPoint p;
    p.shift = c.shift;
    const std::vector<ResidualArrow> arrows = residualArrows(a, {p});
    ASSERT_EQ(arrows.size(), 1u);
    EXPECT_NEAR(arrows[0].direction.x, c.direction.x, 1e-3);
    EXPECT_NEAR(arrows[0].direction.y, c.direction.y, 1e-3);
    EXPECT_DOUBLE_EQ(arrows[0].arcsec, std::hypot(c.shift.west, c.shift.north));
}

// North is up on the disk and east on the left, as in the sky view. South of
// the zenith on the meridian, north leads to the zenith (up) and west to the
// right; due east, west climbs toward the zenith (right) and north turns
// toward north (up).
INSTANTIATE_TEST_SUITE_P(Sky, ResidualArrowTest,
                         ::testing::Values(Case{"NorthOnTheMeridian", 0, -30, {0, 12}, {0, -1}},
                                           Case{"WestOnTheMeridian", 0, -30, {12, 0}, {1, 0}},
                                           Case{"WestInTheEast", -5, 0, {5, 0}, {1, 0}},
                                           Case{"NorthInTheEast", -5, 0, {0, 300}, {0, -1}},
                                           Case{"NoResidual", 0, -30, {0, 0}, {0, 0}}),
                         [](const ::testing::TestParamInfo<Case>& info) { return std::string(info.param.name); });

TEST(ResidualMap, AnArrowStartsAtTheMountsRecordedPlace) {
    model::ModelAnalysis a = oneSample(0, -30);
    a.contents.records[0].hasAzAlt = true;
    a.contents.records[0].point.mountAzDeg = 90;
    a.contents.records[0].point.mountAltDeg = 45;
    model::ResidualPoint p;
    p.excluded = true;
    const std::vector<ResidualArrow> arrows = residualArrows(a, {p});
    ASSERT_EQ(arrows.size(), 1u);
    // Due east, halfway down: the left half of the disk's horizontal line.
    EXPECT_NEAR(arrows[0].from.x, -0.5, 1e-12);
    EXPECT_NEAR(arrows[0].from.y, 0, 1e-12);
    EXPECT_TRUE(arrows[0].excluded);
}

TEST(ResidualMap, TheScaleBarIsTheLargestResidualRoundedUp) {
    std::vector<ResidualArrow> arrows(3);
    arrows[0].arcsec = 3;
    arrows[1].arcsec = 41;
    EXPECT_EQ(scaleBarArcsec(arrows), 50);
    EXPECT_EQ(scaleBarArcsec({}), 1);
}

}  // namespace
}  // namespace vantrel
