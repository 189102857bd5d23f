// How far off the mount has been, from a model file's text, and the radius
// of a second search that follows from it.
#include "model/ModelOffsets.h"

#include "platform/FileSystem.h"
#include "support/TempDirs.h"

#include <gtest/gtest.h>

namespace vantrel::model {
namespace {

// Offsets worked by hand: 20 minutes of RA on the equator is 5 degrees;
// 3 degrees along a meridian; RA 6 h and 18 h at +80 lie 20 degrees apart
// over the pole; 23.9 h and 0.1 h on the equator 3 degrees across 0 h.
TEST(ModelOffsetsTest, TheLargestSeparationOfMountAndSolveOverThePointsThatRead) {
    const std::string header =
        "utc,mountRaHours,mountDecDeg,solvedRaHours,solvedDecDeg,image,latitudeDeg,longitudeDeg,lstHours,"
        "pierSide,mountAzDeg,mountAltDeg,synced\r\n";
    struct Case {
        const char* name;
        std::string text;
        std::optional<double> largest;
    };
    const Case cases[] = {
        {"no file content", "", std::nullopt},
        {"the header alone", header, std::nullopt},
        {"along the equator", header + "2026-12-15T03:00:00,2,0,2.3333333333333335,0,/i/1.FIT\r\n", 5},
        {"the largest of three, a line that does not read left out",
         header + "2026-12-15T03:00:00,0,60,0,63,/i/1.FIT,50,10,3,west,10,20,\r\n" +
             "2026-12-15T03:01:00,6,80,18,80,/i/2.FIT,50,10,3,east,10,20,1\r\n" +
             "2026-12-15T03:02:00,ten,80,6,40,/i/3.FIT\r\n" + "2026-12-15T03:03:00,23.9,0,0.1,0,/i/4.FIT\r\n",
         20},
        {"across 0 h", header + "2026-12-15T03:03:00,23.9,0,0.1,0,/i/4.FIT\r\n", 3},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::optional<double> largest = largestOffsetDeg(c.text);
        ASSERT_EQ(largest.has_value(), c.largest.has_value());
        if (c.largest) {
            EXPECT_NEAR(*largest, *c.largest, 1e-9);
        }
    }
}

TEST(ModelOffsetsTest, TheSecondSearchReachesTwoDegreesBeyondTheLargestOffsetOrIsBlind) {
    const std::pair<std::optional<double>, double> cases[] = {
        {std::nullopt, 0}, {0.2, 2.2}, {6, 8}, {30, 32}, {30.5, 0}, {120, 0},
    };
    for (const auto& [largest, radius] : cases) {
        SCOPED_TRACE(largest.value_or(-1));
        EXPECT_DOUBLE_EQ(retrySearchRadiusDeg(largest), radius);
    }
}

TEST(ModelOffsetsTest, AModelFileThatIsNotThereHasNoPointsToGoBy) {
    test::TempDir folder;
    EXPECT_EQ(retrySearchRadiusForFile(folder / "model.csv"), 0);
    fs::replaceFile(folder / "model.csv",
                    "utc,mountRaHours,mountDecDeg,solvedRaHours,solvedDecDeg,image\r\n"
                    "2026-12-15T03:00:00,2,0,2.3333333333333335,0,/i/1.FIT\r\n");
    EXPECT_NEAR(retrySearchRadiusForFile(folder / "model.csv"), 7, 1e-9);
}

}  // namespace
}  // namespace vantrel::model
