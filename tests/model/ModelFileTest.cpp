#include "model/ModelFile.h"

#include <gmock/gmock.h>

namespace vantrel::model {
namespace {

TEST(ModelFile, ReadsTheTwelveColumnsAndTheSixOlderOnesLineByLine) {
    const std::string text =
        "utc,mountRaHours,mountDecDeg,solvedRaHours,solvedDecDeg,image,latitudeDeg,longitudeDeg,lstHours,pierSide,"
        "mountAzDeg,mountAltDeg\r\n"
        "2026-12-15T03:45:00,5.5,30.25,5.49,30.3,/img/a,b.fits,51.48,-0.5,7.25,east,210.5,60.1\r\n"
        "2026-12-15T03:46:00,6,20,6.01,20.02,/img/c.fits\r\n"
        "\r\n"
        "2026-12-15T03:47:00,6,20,6.01,20.02,/img/d,e,f.fits\n";
    const ModelFileContents c = readModelCsv(text);
    EXPECT_TRUE(c.skippedLines.empty());
    ASSERT_EQ(c.records.size(), 3u);
    const ModelRecord& full = c.records[0];
    EXPECT_EQ(full.line, 2);
    EXPECT_TRUE(full.hasSite && full.hasLst);
    EXPECT_EQ(full.point.imagePath, "/img/a,b.fits") << "a comma in the path stays in the path";
    EXPECT_DOUBLE_EQ(full.point.mountDecDeg, 30.25);
    EXPECT_DOUBLE_EQ(full.point.longitudeDeg, -0.5);
    EXPECT_DOUBLE_EQ(full.point.lstHours, 7.25);
    EXPECT_EQ(full.point.pierSide, "east");
    EXPECT_DOUBLE_EQ(full.point.mountAltDeg, 60.1);
    EXPECT_FALSE(c.records[1].hasSite || c.records[1].hasLst);
    EXPECT_EQ(c.records[1].point.imagePath, "/img/c.fits");
    EXPECT_EQ(c.records[2].line, 5);
    EXPECT_EQ(c.records[2].point.imagePath, "/img/d,e,f.fits");
}

TEST(ModelFile, LinesThatDoNotParseAreSkippedByNumber) {
    const std::string text =
        "2026-12-15T03:45:00,5.5,30,5.49,30.3,a.fits\n"
        "2026-12-15T03:45:00,x,30,5.49,30.3,a.fits\n"                     // not a number
        "2026-12-15T03:45:00,25,30,5.49,30.3,a.fits\n"                    // RA beyond 24 h
        "2026-12-15T03:45:00,5.5,91,5.49,30.3,a.fits\n"                   // Dec beyond the pole
        "2026-12-15T03:45:00,5.5,30,5.49\n"                               // too short
        "2026-12-15T03:45:00,5.5,30,5.49,30.3,a.fits,51,0,7,north,1,2\n"  // no such pier side
        "2026-12-15T03:45:00,5.5,30,5.49,30.3,a.fits,51,0,,east,1,2\n"    // sidereal time missing
        "2026-12-15T03:45:00,5.5,30,5.49,30.3,a.fits,51,0,7,,1,2\n";
    const ModelFileContents c = readModelCsv(text);
    EXPECT_EQ(c.records.size(), 2u);
    EXPECT_EQ(c.skippedLines, (std::vector<int>{2, 3, 4, 5, 6, 7}));
}

TEST(ModelFile, MissingSiteComesFromTheFallbackAndSiderealTimeFromTheUtc) {
    // At 2000-01-01T12:00:00 Greenwich sidereal time is 18.6973746 h (mean;
    // the equation of the equinoxes adds about a second).
    std::vector<ModelRecord> records = readModelCsv("2000-01-01T12:00:00,5.5,30,5.49,30.3,a.fits\n").records;
    EXPECT_EQ(completeRecords(records, {}),
              "The points do not say where the observatory is: set [Observatory] latitude and longitude.");
    ASSERT_EQ(completeRecords(records, {51.5, -15.0}), "");
    EXPECT_DOUBLE_EQ(records[0].point.latitudeDeg, 51.5);
    EXPECT_NEAR(records[0].point.lstHours, 18.6973746 - 1.0, 2.0 / 3600);
    EXPECT_TRUE(records[0].hasSite && records[0].hasLst);

    std::vector<ModelRecord> noTime = readModelCsv("sometime,5.5,30,5.49,30.3,a.fits\n").records;
    EXPECT_EQ(completeRecords(noTime, {51.5, 0.0}), "Line 1 has no sidereal time and no UTC time to compute it from.");
}

TEST(ModelFile, SiderealTimeWrapsAndRefusesWhatIsNoTime) {
    EXPECT_NEAR(*siderealHoursAt("2000-01-01T12:00:00", 90.0), 18.6973746 + 6.0 - 24.0, 2.0 / 3600);
    for (const char* bad : {"", "2000-01-01", "2000-13-01T00:00:00", "2000-01-01T12:00:00Z", "x"}) {
        SCOPED_TRACE(bad);
        EXPECT_FALSE(siderealHoursAt(bad, 0));
    }
}

}  // namespace
}  // namespace vantrel::model
