#include "points/SkyGrid.h"

#include "platform/NumberText.h"
#include "points/PointLine.h"
#include "support/CoreFixture.h"

#include <gmock/gmock.h>
#include <sstream>

namespace vantrel::test {
namespace {

using ::testing::ElementsAre;
using ::testing::ElementsAreArray;
using ::testing::HasSubstr;
using ::testing::Not;

// The azimuth and altitude fields of a point line, as written.
struct Fields {
    std::string azimuth, altitude;
};

Fields fieldsOf(const std::string& line) {
    std::istringstream in(line);
    std::string map, hash, number;
    Fields f;
    in >> map >> hash >> number >> f.azimuth >> f.altitude;
    return f;
}

class SkyGridTest : public CoreFixture {
protected:
    SkyGridTest() {
        // The first-load defaults of the point list dialog.
        ctx.pointList.eastFirst.set(true);
        ctx.pointList.startWithCluster.set(false);
        ctx.pointList.clusterRadius.set("3");
    }

    int columnGrid(int density = 20, int lowAlt = 20, int highAlt = 85, int lowAz = 5, int highAz = 354) {
        return generateColumnGrid(ctx, density, lowAlt, highAlt, lowAz, highAz);
    }
    int rowGrid(int density = 20, int lowAlt = 20, int highAlt = 85, int lowAz = 5, int highAz = 354) {
        return generateRowGrid(ctx, density, lowAlt, highAlt, lowAz, highAz);
    }

    // The points made: rows of points up to the first done flag.
    std::vector<Fields> points() const {
        std::vector<Fields> made;
        for (int row = 0; row < PointTable::kRows && !ctx.points[row].done; ++row)
            made.push_back(fieldsOf(ctx.points[row].line));
        return made;
    }
    std::vector<std::string> viewLines() const {
        std::vector<std::string> lines;
        const std::string& text = ctx.pointList.listView.text();
        for (std::size_t start = 0; start < text.size();) {
            std::size_t end = text.find("\r\n", start);
            if (end == std::string::npos) {
                ADD_FAILURE() << "list view text does not end with CR LF";
                break;
            }
            lines.push_back(text.substr(start, end - start));
            start = end + 2;
        }
        return lines;
    }
    // Lengths of runs of consecutive points at the same altitude.
    static std::vector<int> rowLengths(const std::vector<Fields>& made, std::size_t from, std::size_t to) {
        std::vector<int> lengths;
        for (std::size_t i = from; i < to; ++i) {
            if (i == from || made[i].altitude != made[i - 1].altitude)
                lengths.push_back(1);
            else
                ++lengths.back();
        }
        return lengths;
    }
    static double value(const std::string& text) { return toNumber(text).value(); }
};

TEST_F(SkyGridTest, ColumnGridOfTheFirstLoadDefaultsHolds174Points) {
    ASSERT_EQ(columnGrid(), kListMade);
    std::vector<Fields> made = points();
    ASSERT_EQ(made.size(), 174u);

    EXPECT_EQ(ctx.points[0].line, "Map #  0                5.0000000       20.0000000");
    EXPECT_EQ(ctx.points[173].line, "Map #  173            343.3333333       27.3333333");
    struct Expected {
        int position;
        const char* azimuth;
        const char* altitude;
    };
    for (const Expected& e : {Expected{1, "5.0000000", "31.3333333"}, Expected{5, "5.0000000", "76.6666667"},
                              Expected{6, "16.6666667", "84.0000000"}, Expected{7, "16.6666667", "72.6666667"}}) {
        EXPECT_EQ(made[e.position].azimuth, e.azimuth) << e.position;
        EXPECT_EQ(made[e.position].altitude, e.altitude) << e.position;
    }
    EXPECT_EQ(columns(ctx.points[6].line, 23, 11), " 16.6666667");

    // 29 columns of six; none inside the meridian clearance.
    std::vector<int> lengths;
    for (std::size_t i = 0; i < made.size(); ++i) {
        if (i == 0 || made[i].azimuth != made[i - 1].azimuth) lengths.push_back(0);
        ++lengths.back();
        double az = value(made[i].azimuth);
        EXPECT_FALSE(az > 175 && az < 185) << az;
    }
    EXPECT_EQ(lengths, std::vector<int>(29, 6));

    // Every line is 50 characters and reads back where the reader looks.
    for (int row = 0; row < 174; ++row) {
        const std::string& line = ctx.points[row].line;
        EXPECT_EQ(line.size(), 50u);
        EXPECT_EQ(pointNumberOfLine(line), row);
        EXPECT_EQ(toNumber(parsePointLine(line).azimuth), value(made[row].azimuth));
        EXPECT_EQ(toNumber(parsePointLine(line).altitude), value(made[row].altitude));
    }
}

TEST_F(SkyGridTest, ClosingStepsActivateTheList) {
    ctx.points[4999] = PointRow{"old", false};
    ctx.points[5000] = PointRow{"last row", false};
    ctx.pointList.listView.append("from before\r\n");
    ASSERT_EQ(columnGrid(), kListMade);

    EXPECT_FALSE(ctx.points[173].done);
    EXPECT_TRUE(ctx.points[174].done);
    EXPECT_TRUE(ctx.points[4999].done);
    EXPECT_EQ(ctx.points[4999].line, "old");
    // The last row is visited like the others, so it is closed too; its text stays.
    EXPECT_TRUE(ctx.points[5000].done);
    EXPECT_EQ(ctx.points[5000].line, "last row");
    EXPECT_TRUE(ctx.limits.horizonCheck);
    EXPECT_EQ(ctx.main.messageLine.get(), "Using list; 174 points.");
    ASSERT_EQ(ctx.main.pointChooser.items.get().size(), 174u);
    EXPECT_EQ(ctx.main.pointChooser.items.get()[0], "0: az=  5, alt=20");
    EXPECT_EQ(ctx.main.pointChooser.listIndex.get(), 0);

    std::vector<std::string> view = viewLines();
    ASSERT_EQ(view.size(), 174u);
    for (int row = 0; row < 174; ++row) EXPECT_EQ(view[row], ctx.points[row].line);
}

TEST_F(SkyGridTest, RowGridOfTheFirstLoadDefaultsHolds194Points) {
    ctx.points[300] = PointRow{"old", false};
    ASSERT_EQ(rowGrid(), kListMade);
    std::vector<Fields> made = points();
    ASSERT_EQ(made.size(), 194u);
    EXPECT_EQ(ctx.main.messageLine.get(), "Using list; 194 points.");

    EXPECT_THAT(rowLengths(made, 0, 97), ElementsAre(18, 17, 16, 14, 12, 9, 7, 4));
    EXPECT_THAT(rowLengths(made, 97, 194), ElementsAre(18, 17, 16, 14, 12, 9, 7, 4));
    std::vector<std::string> altitudes;
    for (std::size_t i = 0; i < 97; ++i)
        if (i == 0 || made[i].altitude != made[i - 1].altitude) altitudes.push_back(made[i].altitude);
    EXPECT_THAT(altitudes, ElementsAre("20.0000000", "28.5000000", "37.0000000", "45.5000000", "54.0000000",
                                       "62.5000000", "71.0000000", "79.5000000"));

    EXPECT_EQ(made[0].azimuth, "174.0000000");
    EXPECT_EQ(made[1].azimuth, "164.6086295");
    EXPECT_EQ(made[2].azimuth, "155.2172590");
    EXPECT_EQ(made[17].azimuth, "14.3467015");
    EXPECT_EQ(made[18].azimuth, "5.0000000");
    EXPECT_EQ(made[18].altitude, "28.5000000");
    EXPECT_EQ(made[19].azimuth, "15.0419111");
    EXPECT_EQ(made[20].azimuth, "25.0838222");
    EXPECT_EQ(made[97].azimuth, "354.0000000");
    EXPECT_EQ(made[97].altitude, "20.0000000");
    for (std::size_t i = 97; i < made.size(); ++i) EXPECT_GE(value(made[i].azimuth), 186) << i;
}

TEST_F(SkyGridTest, ClusterAroundTheFirstColumnPoint) {
    ctx.pointList.startWithCluster.set(true);
    ASSERT_EQ(columnGrid(), kListMade);
    std::vector<Fields> made = points();
    ASSERT_EQ(made.size(), 177u);
    struct Expected {
        const char* azimuth;
        const char* altitude;
    };
    const Expected first[] = {{"5.0000000", "20.0000000"},
                              {"8.0000000", "17.0000000"},
                              {"5.0000000", "19.7945205"},
                              {"8.0000000", "22.5890411"},
                              {"5.0000000", "31.3333333"}};
    for (int i = 0; i < 5; ++i) {
        EXPECT_EQ(made[i].azimuth, first[i].azimuth) << i;
        EXPECT_EQ(made[i].altitude, first[i].altitude) << i;
    }
    std::vector<std::string> view = viewLines();
    EXPECT_EQ(view[0], ctx.points[0].line);
    for (int i = 1; i <= 3; ++i)
        EXPECT_EQ(view[i], ctx.points[i].line + " - initial radius Position #" + std::to_string(i));
    EXPECT_EQ(view[4], ctx.points[4].line);
    EXPECT_EQ(ctx.points[1].line.find(" - "), std::string::npos);
}

TEST_F(SkyGridTest, ClusterAroundTheFirstRowPointReachesIntoTheMeridianClearance) {
    ctx.pointList.startWithCluster.set(true);
    ASSERT_EQ(rowGrid(), kListMade);
    std::vector<Fields> made = points();
    ASSERT_EQ(made.size(), 200u);
    std::vector<std::string> clusterAz;
    for (int i = 1; i <= 6; ++i) clusterAz.push_back(made[i].azimuth);
    EXPECT_THAT(clusterAz,
                ElementsAre("177.0000000", "173.9660611", "171.0000000", "174.0835687", "177.0000000", "173.8575525"));
    EXPECT_THAT(viewLines()[6], HasSubstr(" - initial radius Position #6"));
    EXPECT_THAT(viewLines()[7], Not(HasSubstr("initial radius")));
    EXPECT_EQ(made[7].azimuth, "164.6086295");
}

// Moving the cluster's centre away from north does not move the grid: the
// row goes on from its own running azimuth.
TEST_F(SkyGridTest, MovedClusterCentreLeavesTheCallingSweepWhereItWas) {
    ctx.pointList.startWithCluster.set(true);
    ctx.pointList.eastFirst.set(false);
    ASSERT_EQ(rowGrid(), kListMade);
    std::vector<Fields> made = points();
    EXPECT_EQ(made[0].azimuth, "354.0000000");
    // The cluster around 352: its window 349 to 354 holds points on both sides of the centre.
    int clusterEnd = 1;
    while (viewLines()[clusterEnd].find("initial radius") != std::string::npos) ++clusterEnd;
    ASSERT_GT(clusterEnd, 1);
    for (int i = 1; i < clusterEnd; ++i) {
        EXPECT_GE(value(made[i].azimuth), 349) << i;
        EXPECT_LE(value(made[i].azimuth), 354) << i;
    }
    EXPECT_EQ(made[clusterEnd].azimuth, "344.6086295");
    EXPECT_EQ(made[clusterEnd].altitude, "20.0000000");
}

// Skipped columns still count, so the made columns on either side of the
// meridian run the same way.
TEST_F(SkyGridTest, ColumnsBesideASkippedOneRunTheSameWay) {
    ASSERT_EQ(columnGrid(), kListMade);
    for (const char* azimuth : {"168.3333333", "191.6666667"}) {
        std::vector<double> altitudes;
        for (const Fields& f : points())
            if (f.azimuth == azimuth) altitudes.push_back(value(f.altitude));
        ASSERT_EQ(altitudes.size(), 6u) << azimuth;
        EXPECT_TRUE(std::is_sorted(altitudes.begin(), altitudes.end())) << azimuth;
    }
}

TEST_F(SkyGridTest, RowGridWithNoEastHalfMakesNoCluster) {
    ctx.pointList.startWithCluster.set(true);
    ASSERT_EQ(rowGrid(20, 20, 85, 200, 354), kListMade);
    std::vector<Fields> made = points();
    ASSERT_FALSE(made.empty());
    EXPECT_EQ(made[0].azimuth, "354.0000000");
    EXPECT_EQ(made[0].altitude, "20.0000000");
    for (const Fields& f : made) EXPECT_GE(value(f.azimuth), 200);
    EXPECT_THAT(ctx.pointList.listView.text(), Not(HasSubstr("initial radius")));
}

TEST_F(SkyGridTest, RowGridWithHighAzimuthBelowTheMeridianHasNoWestHalf) {
    ASSERT_EQ(rowGrid(20, 20, 85, 5, 150), kListMade);
    std::vector<Fields> made = points();
    EXPECT_EQ(made[0].azimuth, "150.0000000");
    for (const Fields& f : made) EXPECT_LE(value(f.azimuth), 150);
    EXPECT_EQ(made.back().altitude, "79.5000000");
}

TEST_F(SkyGridTest, EffectiveDensityOfTheColumnGrid) {
    struct Case {
        int density;
        const char* secondColumn;  // low az + (180 - m) / D'
    };
    for (const Case& c : {Case{20, "16.6666667"}, Case{30, "12.9545455"}, Case{50, "9.6052632"}}) {
        ASSERT_EQ(columnGrid(c.density), kListMade);
        std::vector<Fields> made = points();
        auto next = std::find_if(made.begin(), made.end(), [](const Fields& f) { return f.azimuth != "5.0000000"; });
        ASSERT_NE(next, made.end());
        EXPECT_EQ(next->azimuth, c.secondColumn) << c.density;
    }
}

TEST_F(SkyGridTest, HighAltitudeIsClippedByTheMeridianClearance) {
    ctx.limits.meridianClearance = 30;
    for (bool altFirst : {true, false}) {
        ASSERT_EQ(altFirst ? columnGrid(20, 20, 85) : rowGrid(20, 20, 85), kListMade);
        double highest = 0;
        for (const Fields& f : points()) highest = std::max(highest, value(f.altitude));
        EXPECT_LE(highest, 59) << altFirst;
        if (altFirst) {
            EXPECT_EQ(highest, 59);
        }
    }
}

TEST_F(SkyGridTest, LowAltitudeAboveHighMakesNoPointAndFails) {
    ctx.main.pointChooser.items.set({"0: az=100, alt=40"});
    for (bool altFirst : {true, false}) {
        modal.messages.clear();
        ASSERT_EQ(altFirst ? columnGrid(20, 80, 50) : rowGrid(20, 80, 50), kGenerationFailed);
        EXPECT_THAT(modal.messages, ElementsAre("An error occured while trying to generate mapping points: "
                                                "generic point generation\r\n\r\nERROR #380: Invalid property "
                                                "value\r\n"));
        EXPECT_EQ(ctx.main.messageLine.get(), "[using a generated list of points]");
        EXPECT_TRUE(ctx.main.pointChooser.items.get().empty());
        EXPECT_TRUE(ctx.points[0].done);
        EXPECT_TRUE(ctx.pointList.listView.text().empty());
    }
}

TEST_F(SkyGridTest, AzimuthAHairBelow100GetsTheExtraSpace) {
    ASSERT_EQ(columnGrid(28, 20, 85, 25, 354), kListMade);
    std::vector<Fields> made = points();
    int column = 0;
    std::size_t tenthColumnStart = 0;
    for (std::size_t i = 1; i < made.size() && column < 9; ++i)
        if (made[i].azimuth != made[i - 1].azimuth && ++column == 9) tenthColumnStart = i;
    ASSERT_EQ(column, 9);
    const std::string& line = ctx.points[static_cast<int>(tenthColumnStart)].line;
    EXPECT_EQ(fieldsOf(line).azimuth, "100.0000000");
    EXPECT_EQ(columns(line, 23, 12), " 100.0000000");
    EXPECT_EQ(line.size(), 51u);
    EXPECT_EQ(toNumber(parsePointLine(line).azimuth), 100.0);
}

TEST_F(SkyGridTest, DensityOutsideFiveToHundredIsRefusedAndChangesNothing) {
    ctx.pointList.listView.append("kept\r\n");
    ctx.points[0] = PointRow{"kept", false};
    for (int density : {4, 101}) {
        modal.messages.clear();
        EXPECT_EQ(columnGrid(density), kDensityRefused);
        EXPECT_EQ(rowGrid(density), kDensityRefused);
        std::string expected = "Invalid density: " + std::to_string(density);
        EXPECT_THAT(modal.messages, ElementsAre(expected, expected));
    }
    EXPECT_EQ(ctx.pointList.listView.text(), "kept\r\n");
    EXPECT_EQ(ctx.points[0].line, "kept");
    EXPECT_FALSE(ctx.limits.horizonCheck);
}

TEST_F(SkyGridTest, ListBeyondTheLastRowFailsAndKeepsWhatWasWritten) {
    ctx.main.pointChooser.items.set({"0: az=100, alt=40"});
    ctx.points[5000] = PointRow{"old", true};
    EXPECT_EQ(rowGrid(100, 1, 85, 5, 354), kGenerationFailed);
    EXPECT_THAT(modal.messages, ElementsAre("An error occured while trying to generate mapping points: "
                                            "generic point generation\r\n\r\nERROR #9: Subscript out of "
                                            "range\r\n"));
    EXPECT_EQ(pointNumberOfLine(ctx.points[5000].line), 5000);
    EXPECT_FALSE(ctx.points[5000].done);
    EXPECT_FALSE(ctx.points[4999].done);
    EXPECT_THAT(ctx.main.pointChooser.items.get(), ElementsAre("0: az=100, alt=40"));
    EXPECT_FALSE(ctx.limits.horizonCheck);
    EXPECT_EQ(ctx.main.messageLine.get(), "");
}

TEST_F(SkyGridTest, ClusterFailureIsReportedAndTheGridGoesOn) {
    ctx.pointList.startWithCluster.set(true);
    ctx.pointList.clusterRadius.set("abc");
    ASSERT_EQ(columnGrid(), kListMade);
    EXPECT_THAT(modal.messages, ElementsAre("An error occured while trying to generate mapping points: "
                                            "initial point generation\r\n\r\nERROR #13: Type mismatch\r\n"));
    EXPECT_EQ(points().size(), 174u);
}

// A radius edited to zero while the list is made would give steps that
// never move; the cluster fails instead of hanging.
TEST_F(SkyGridTest, ClusterWithAZeroRadiusFailsInsteadOfHanging) {
    ctx.pointList.startWithCluster.set(true);
    ctx.pointList.clusterRadius.set("0");
    ASSERT_EQ(columnGrid(), kListMade);
    ASSERT_EQ(modal.messages.size(), 1u);
    EXPECT_THAT(modal.messages[0], HasSubstr("initial point generation\r\n\r\nERROR #5: "));
}

// The view is scrolled and events handled when the innermost running value
// rounds to a multiple of 25, and once at the end. In the default column
// grid that is altitude 50 in each of the 14 downward columns.
TEST_F(SkyGridTest, ListViewScrollsAndEventsRunAtMultiplesOf25) {
    std::vector<std::string> lastLineAtEvents;
    int scrolls = 0;
    ctx.pointList.listView.listen([&](const TextPane::Change& change) { scrolls += change.scrollToEnd; });
    events.onEvents = [&] {
        const std::string& text = ctx.pointList.listView.text();
        std::size_t start = text.rfind("\r\n", text.size() - 3);
        lastLineAtEvents.push_back(fieldsOf(text.substr(start + 2)).altitude);
    };
    ASSERT_EQ(columnGrid(), kListMade);
    EXPECT_EQ(scrolls, 15);
    ASSERT_EQ(lastLineAtEvents.size(), 15u);
    for (int i = 0; i < 14; ++i) EXPECT_EQ(lastLineAtEvents[i], "50.0000000") << i;
    EXPECT_EQ(lastLineAtEvents[14], "27.3333333");
}

TEST(FormatCoordinate, FieldsAreRightAlignedByValue) {
    struct Case {
        double value;
        const char* text;
    };
    for (const Case& c : {Case{5, "  5.0000000"}, Case{16.66666666666, " 16.6666667"}, Case{174, "174.0000000"},
                          Case{0.5, "  0.5000000"}, Case{9.999999996, "  10.0000000"},
                          Case{99.999999996, " 100.0000000"}, Case{359.99999999, "360.0000000"}}) {
        EXPECT_EQ(coordinateText(c.value), c.text) << c.value;
    }
}

TEST_F(SkyGridTest, CoordinateTooLargeToWriteGivesAnEmptyFieldAndAMessage) {
    EXPECT_EQ(formatCoordinate(ctx, 1e30), "");
    EXPECT_THAT(modal.messages, ElementsAre("An error occured while trying to format output: formatting numeric "
                                            "output\r\n\r\nERROR #6: Overflow\r\n"));
    EXPECT_EQ(formatCoordinate(ctx, 45.5), " 45.5000000");
}

}  // namespace
}  // namespace vantrel::test
