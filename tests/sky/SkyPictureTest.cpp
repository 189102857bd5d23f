// The sky view's geometry and what it shows of the list and the limits.
#include "sky/SkyPicture.h"

#include "limits/HorizonLimits.h"
#include "points/PointFile.h"
#include "points/PointLine.h"
#include "support/CoreFixture.h"

#include <algorithm>
#include <cmath>
#include <set>
#include <tuple>

namespace vantrel::test {
namespace {

TEST(StateColours, EveryStateHasItsOwnColourAndLabelApartFromTheInProgressRing) {
    std::set<std::tuple<int, int, int>> colours;
    std::set<std::string_view> labels;
    for (PointState state : kAllPointStates) {
        const Rgb c = stateColour(state);
        colours.insert({c.r, c.g, c.b});
        labels.insert(stateLabel(state));
        EXPECT_FALSE(c == kInProgressColour);
    }
    EXPECT_EQ(colours.size(), kAllPointStates.size());
    EXPECT_EQ(labels.size(), kAllPointStates.size());
    EXPECT_EQ(labels.count(""), 0u);
}

class SkyPointsTest : public CoreFixture {};

TEST_F(SkyPointsTest, ShowsTheListsRowsWithNumbersOnlyAndMarksTheOneInProgress) {
    ctx.points[0] = PointRow{formatPointLine(1, 10.5, 20.25), false, PointState::Mapped};
    ctx.points[1] = PointRow{"not a point line", false};
    ctx.points[2] = PointRow{formatPointLine(3, 300, 80), false, PointState::Failed};
    // A row of an older, longer list beyond the count.
    ctx.points[3] = PointRow{formatPointLine(4, 40, 40), true, PointState::Mapped};
    ctx.points.count = 3;
    ctx.state.progress.currentRow = 2;

    const std::vector<SkyPoint> shown = skyPoints(ctx);

    ASSERT_EQ(shown.size(), 2u);
    EXPECT_EQ(shown[0].row, 0);
    EXPECT_DOUBLE_EQ(shown[0].azimuth, 10.5);
    EXPECT_DOUBLE_EQ(shown[0].altitude, 20.25);
    EXPECT_EQ(shown[0].state, PointState::Mapped);
    EXPECT_FALSE(shown[0].inProgress);
    EXPECT_EQ(shown[1].row, 2);
    EXPECT_EQ(shown[1].state, PointState::Failed);
    EXPECT_TRUE(shown[1].inProgress);
}

TEST_F(SkyPointsTest, AListAsLongAsTheTableShowsEveryRow) {
    for (int row = 0; row < PointTable::kRows; ++row)
        ctx.points[row] = PointRow{formatPointLine(row + 1, row % 360, 45), false};
    publishPointList(ctx, PointTable::kRows);
    EXPECT_EQ(skyPoints(ctx).size(), static_cast<std::size_t>(PointTable::kRows));
}

class LimitsPictureTest : public CoreFixture {};

// The outline holds each whole degree's limit for half a degree either side,
// as the bounds test rounds the azimuth.
TEST_F(LimitsPictureTest, TheHorizonOutlineFollowsTheFilledProfile) {
    HorizonProfile& p = ctx.limits;
    p.limitPoints[0] = {0, 10, 0};
    p.limitPoints[90] = {2, 30, 90};
    p.limitPoints[359] = {1, 10, 359};
    ctx.settingsDialog.meridianClearance.set("5");
    setLimits(ctx);
    ASSERT_TRUE(modal.messages.empty());

    const auto outline = horizonOutline(p);
    ASSERT_EQ(outline.size(), 2u * HorizonProfile::kRows);
    EXPECT_EQ(outline.front(), (std::pair<double, double>{0, 10}));
    EXPECT_EQ(outline[2 * 45], (std::pair<double, double>{44.5, 20}));
    EXPECT_EQ(outline[2 * 45 + 1], (std::pair<double, double>{45.5, 20}));
    EXPECT_EQ(outline[2 * 90], (std::pair<double, double>{89.5, 30}));
    // Row 360 holds no point: its limit is 0.
    EXPECT_EQ(outline.back(), (std::pair<double, double>{360, 0}));
    EXPECT_TRUE(
        std::is_sorted(outline.begin(), outline.end(), [](const auto& a, const auto& b) { return a.first < b.first; }));
}

TEST_F(LimitsPictureTest, RowsWithoutALimitAndLimitsAboveTheZenithAreHeld) {
    HorizonProfile& p = ctx.limits;
    p.limitPoints[10][HorizonProfile::Altitude] = HorizonProfile::kUnset;
    p.limitPoints[11][HorizonProfile::Altitude] = 120;
    const auto outline = horizonOutline(p);
    EXPECT_EQ(outline[2 * 10].second, 0);
    EXPECT_EQ(outline[2 * 11].second, 90);
}

struct Sectors {
    double low, high;
    std::vector<std::pair<double, double>> excluded;
};

class ExcludedAzimuthsTest : public ::testing::TestWithParam<Sectors> {};

TEST_P(ExcludedAzimuthsTest, AreWhatTheBoundsTestRefuses) {
    HorizonProfile p;
    p.azLowLimit = GetParam().low;
    p.azHighLimit = GetParam().high;
    EXPECT_EQ(excludedAzimuths(p), GetParam().excluded);
}

INSTANTIATE_TEST_SUITE_P(Limits, ExcludedAzimuthsTest,
                         ::testing::Values(Sectors{1, 359, {{0, 0.5}, {359.5, 360}}},
                                           Sectors{20, 340, {{0, 19.5}, {340.5, 360}}}, Sectors{0, 360, {}},
                                           // the editor's bars leave fractions; the test rounds halves to even
                                           Sectors{20.5, 339.5, {{0, 19.5}, {340.5, 360}}},
                                           Sectors{21.5, 338.5, {{0, 21.5}, {338.5, 360}}}));

// A point on either side of a sector's edge is refused or accepted as the
// picture says.
TEST(ExcludedAzimuths, EdgesAgreeWithTheBoundsTest) {
    HorizonProfile p;
    p.azLowLimit = 20;
    p.azHighLimit = 340;
    const auto sectors = excludedAzimuths(p);
    auto inSector = [&](double az) {
        return std::any_of(sectors.begin(), sectors.end(), [&](auto s) { return az >= s.first && az <= s.second; });
    };
    for (double az : {0.0, 19.4, 19.6, 20.0, 180.0, 340.4, 340.6, 359.9}) {
        EXPECT_EQ(inSector(az), boundsVerdict(p, az, 90).outsideAzimuthRange()) << "azimuth " << az;
    }
}

}  // namespace
}  // namespace vantrel::test
