#include "run/MapPoint.h"

#include "observatory/Slewing.h"
#include "platform/NumberText.h"
#include "points/PointLine.h"
#include "run/ResultFiles.h"
#include "support/SimRunFixture.h"

#include <gmock/gmock.h>

namespace vantrel::test {
namespace {

using ::testing::EndsWith;
using ::testing::HasSubstr;
using ::testing::Not;
using ::testing::StartsWith;

class MapPointTest : public SimRunFixture {
protected:
    MapPointTest() { ctx.main.exposure.set("5"); }

    // Opens the observatory, points the telescope high in the south and
    // makes row 0 the point there, numbered 7.
    void ready() {
        openObservatory();
        ctx.settings.waitForDome = false;
        slewTo(ctx, 180, 60);
        ctx.points[0] = PointRow{formatPointLine(7, 180, 60), false};
        PointLineFields fields = parsePointLine(ctx.points[0].line);
        ctx.state.pointAz = fields.azimuth;
        ctx.state.pointAlt = fields.altitude;
        ctx.main.statusPane.clear();
    }
    // Stars the image just taken caught; known once the exposure has ended.
    long starsCaught() { return static_cast<long>(world().lastImage()->stars.size()); }
    std::string csv() { return readAll(data / "Vantrel/vantrel2.csv"); }
    std::string unmapped() { return readAll(data / "Vantrel/vantrel_unmapped.dat"); }
    const std::string& status() { return ctx.main.statusPane.text(); }
};

TEST_F(MapPointTest, AGoodPointIsMappedAndRecorded) {
    ready();
    const VisitOutcome outcome = mapPoint(ctx, 1);
    EXPECT_FALSE(outcome.failed());
    EXPECT_NE(outcome.kind, VisitOutcome::Kind::NorthAngleRejected);
    EXPECT_EQ(ctx.state.mappedCount, 1);
    EXPECT_THAT(status(), StartsWith("  Img #1:\r\n    Img ctr: RA="));
    EXPECT_THAT(status(), EndsWith(" stars\r\n OK - mapped point #1\r\n"));
    EXPECT_THAT(csv(), StartsWith("7, 60.0000000, 180.0000000 ,1,"));
    EXPECT_THAT(csv(), EndsWith(",True\r\n"));
    EXPECT_EQ(readAll(world().modelPath()).empty(), false);
    EXPECT_EQ(unmapped(), "");
}

TEST_F(MapPointTest, ACheckOffLeavesTheNorthAngleOutAndItsCsvFieldEmpty) {
    ready();
    ctx.settings.checkNorthAngle = false;
    mapPoint(ctx, 1);
    EXPECT_THAT(status(), Not(HasSubstr("North angle=")));
    // Fields 5, 6, 7: stars, empty north angle, RA.
    const std::string line = csv();
    std::size_t field = 0, at = 0;
    for (; field < 5; ++field) at = line.find(',', at) + 1;
    EXPECT_EQ(line[at], ',');
}

TEST_F(MapPointTest, AnAutoMapFailureIsRecordedAsNotMapped) {
    useFaults("TheSky.AutoMap@1=0x80040005");
    ready();
    const VisitOutcome outcome = mapPoint(ctx, 1);
    EXPECT_TRUE(outcome.failed());
    EXPECT_EQ(ctx.state.mappedCount, 0);
    EXPECT_THAT(ctx.main.errorsPane.text(),
                StartsWith("Mapping failure Position #1\r\nError occurred while mapping. (objTheSky.AutoMap)\r\n"
                           "Details: \r\n  ERROR #-2147221499: "));
    EXPECT_THAT(status(), EndsWith(" stars\r\n Mapping failure  MAP ERROR - could not map\r\n"));
    EXPECT_THAT(csv(), EndsWith(",False\r\n"));
    EXPECT_EQ(unmapped(), "");
}

TEST(NorthAngleWindow, AcceptsInsideAndWrapsThroughNorth) {
    struct Case {
        double measured, expected, tolerance;
        bool accepted;
    };
    for (const Case& c : {Case{359, 0, 3, true}, Case{358.6, 0, 3, true}, Case{1.4, 0, 3, true}, Case{1.5, 0, 3, false},
                          Case{358.5, 0, 3, false}, Case{180, 0, 3, false}, Case{88.5, 90, 3, true},
                          Case{91.5, 90, 3, true}, Case{91.6, 90, 3, false}, Case{88.4, 90, 3, false},
                          Case{0.4, 359, 3, true}, Case{0.5, 359, 3, false}, Case{-1000, 180, 3, false}}) {
        SCOPED_TRACE(std::to_string(c.measured) + " around " + std::to_string(c.expected));
        EXPECT_EQ(northAngleAccepted(c.measured, c.expected, c.tolerance), c.accepted);
    }
}

TEST_F(MapPointTest, ANorthAngleOutsideTheWindowIsNotMapped) {
    simSetting("northAngle", "10");
    ready();
    ctx.settings.checkNorthAngle = true;
    ctx.settings.northAngle = 0;
    ctx.settings.northAngleLimit = 3;
    const VisitOutcome outcome = mapPoint(ctx, 1);
    EXPECT_EQ(outcome.kind, VisitOutcome::Kind::NorthAngleRejected);
    EXPECT_FALSE(outcome.failed());
    EXPECT_THAT(status(), HasSubstr("\r\n    North angle=10"));
    EXPECT_THAT(status(), EndsWith("  NORTH ANGLE ERROR - not mapped\r\n\r\n"));
    EXPECT_EQ(unmapped(), ctx.points[0].line + "\r\n");
    EXPECT_EQ(csv(), "");
}

TEST_F(MapPointTest, ANorthAngleInsideTheWindowIsMappedWithItsValueInTheCsv) {
    ready();
    ctx.settings.checkNorthAngle = true;
    ctx.settings.northAngle = 0;
    ctx.settings.northAngleLimit = 3;
    const VisitOutcome outcome = mapPoint(ctx, 1);
    EXPECT_NE(outcome.kind, VisitOutcome::Kind::NorthAngleRejected);
    EXPECT_EQ(ctx.state.mappedCount, 1);
    double angle = world().lastImage()->solvedNorthAngleDeg;
    EXPECT_THAT(csv(), HasSubstr("," + formatNumber(angle) + ","));
}

TEST_F(MapPointTest, TooFewStarsSkipsTheMaximumCheck) {
    ready();
    ctx.settings.checkMinStars = true;
    ctx.settings.checkMaxStars = true;
    ctx.settings.maxStars = 0;
    events.onEvents = [&] {
        if (world().lastImage()) ctx.settings.minStars = static_cast<int>(starsCaught()) + 1;
    };
    const VisitOutcome outcome = mapPoint(ctx, 1);
    EXPECT_THAT(status(), EndsWith("  TOO FEW STARS - not mapped\r\n\r\n"));
    EXPECT_THAT(status(), Not(HasSubstr("TOO MANY")));
    EXPECT_FALSE(outcome.failed());
    EXPECT_EQ(unmapped(), ctx.points[0].line + "\r\n");
}

TEST_F(MapPointTest, TheMaximumIsItselfAllowed) {
    ready();
    ctx.settings.checkMaxStars = true;
    for (int over : {0, 1}) {
        SCOPED_TRACE(over);
        ctx.main.statusPane.clear();
        events.onEvents = [&] {
            if (world().lastImage()) ctx.settings.maxStars = static_cast<int>(starsCaught()) - over;
        };
        mapPoint(ctx, 1);
        if (over)
            EXPECT_THAT(status(), EndsWith("  TOO MANY STARS - not mapped\r\n\r\n"));
        else
            EXPECT_THAT(status(), HasSubstr(" OK - mapped point #"));
    }
}

TEST_F(MapPointTest, NoAstrometricSolution) {
    useFaults("Image.InsertWCS@1=0x800443ED");
    ready();
    const VisitOutcome outcome = mapPoint(ctx, 1);
    EXPECT_EQ(ctx.main.errorsPane.text(),
              "Could not insert WCS for Position #1\r\nUnable to generate an astrometric solution. May be insufficient "
              "stars or a similar problem with the image.\r\n-----------------------------------\r\n");
    EXPECT_EQ(status(), "  Img #1: InsertWCS failure\r\n  ERROR - not mapped\r\n");
    EXPECT_TRUE(outcome.failed());
    EXPECT_EQ(unmapped(), ctx.points[0].line + "\r\n");
}

TEST_F(MapPointTest, OtherSolveFailuresGiveTheirDetails) {
    useFaults("Image.InsertWCS@1=0x80040005");
    ready();
    mapPoint(ctx, 1);
    EXPECT_THAT(
        ctx.main.errorsPane.text(),
        StartsWith("Could not insert WCS for Position #1\r\nError occurred while inserting WCS.\r\nDetails: \r\n"
                   "  ERROR #-2147221499: "));
    EXPECT_EQ(status(), "  Img #1: InsertWCS failure.\r\n  ERROR - not mapped\r\n");
}

TEST_F(MapPointTest, EveryLaterFailingStatementOfTheSolveIsReportedAgain) {
    useFaults("Image.AttachToActive@1");
    ready();
    mapPoint(ctx, 1);
    // The attach fails; scale, save and solve then work on an image never
    // attached and each fails on its own.
    EXPECT_GE(ctx.state.errorCount, 2);
    EXPECT_THAT(ctx.main.errorsPane.text(), HasSubstr("Error occurred while attaching to image."));
    EXPECT_THAT(status(), EndsWith("  ERROR - not mapped\r\n"));
}

TEST_F(MapPointTest, StopDuringTheExposureRecordsNothing) {
    ready();
    // The hook is set after ready() and the counter is reset, so the waits counted belong to
    // mapPoint and opening the observatory is not cancelled.
    atWait = [&] {
        if (waits > 5) ctx.state.cancelRequested = true;
    };
    waits = 0;
    mapPoint(ctx, 1);
    EXPECT_EQ(status(), "\r\nImage cancelled.\r\n\r\nMapping cancelled.\r\n");
    EXPECT_EQ(calls("Image", "Path"), 0);
    EXPECT_EQ(csv(), "");
    EXPECT_EQ(unmapped(), "");
}

TEST_F(MapPointTest, AnEmptiedExposureFieldFailsThePicture) {
    ready();
    ctx.main.exposure.set("");
    const VisitOutcome outcome = mapPoint(ctx, 1);
    EXPECT_EQ(ctx.main.errorsPane.text(),
              "Error taking picture Position #1-Check that camera server settings allow remote connections.\r\n"
              "Error occurredMapping a point.\r\nDetails: \r\n  ERROR #13: Type mismatch\r\n"
              "-----------------------------------\r\n");
    EXPECT_EQ(status(), " Take Image failure");
    EXPECT_TRUE(outcome.failed());
    EXPECT_EQ(csv(), "");
    EXPECT_EQ(unmapped(), "");
}

TEST_F(MapPointTest, BinModeIsComparedExactly) {
    for (auto [text, bin] : {std::pair{"1x1", 1}, {"2x2", 2}, {"3x3", 3}, {"1X1", 2}, {"", 2}, {"4x4", 2}}) {
        ctx.main.binMode.text.set(text);
        EXPECT_EQ(binFactor(ctx), bin) << text;
    }
}

TEST_F(MapPointTest, MapCurRecordsTheTelescopePositionAsPointZero) {
    useFaults("Image.InsertWCS@1=0x800443ED");
    ready();
    PointLineFields here = parsePointLine(formatPointLine(0, 181.25, 59.5));
    ctx.state.pointAz = here.azimuth;
    ctx.state.pointAlt = here.altitude;
    mapPoint(ctx, 0);
    EXPECT_EQ(unmapped(), formatPointLine(0, 181.25, 59.5) + "\r\n");
    mapPoint(ctx, 0);
    EXPECT_THAT(csv(), StartsWith("0, 59.5000000, 181.2500000 ,2,"));
}

}  // namespace
}  // namespace vantrel::test
