#include "run/SinglePoint.h"

#include "points/PointFile.h"
#include "support/RunFixture.h"

#include <gmock/gmock.h>

namespace vantrel::test {
namespace {

using ::testing::EndsWith;
using ::testing::HasSubstr;
using ::testing::StartsWith;

class SinglePointTest : public RunFixture {
protected:
    void choose(int row) {
        fillPointChooser(ctx, 20);
        ctx.main.pointChooser.select(row);
    }
};

TEST_F(SinglePointTest, GoToPointSlewsToTheChosenRow) {
    std::vector<std::pair<double, double>> list;
    for (int i = 0; i < 20; ++i) list.emplace_back(100 + i * 5, 30 + i);
    points(list);
    choose(12);
    goToPoint(ctx);
    EXPECT_THAT(
        ctx.main.statusPane.text(),
        EndsWith("Connections completed.\r\nSlewing to point #12\r\nSlewing to: Alt=42, Az=160\r\nSlew complete.\r\n"));
    EXPECT_EQ(ctx.main.messageLine.get(), "Slew complete.");
    auto reading = world().mountReading();
    EXPECT_NEAR(reading.azDeg, 160, 0.1);
    EXPECT_NEAR(reading.altDeg, 42, 0.1);
    EXPECT_TRUE(modal.messages.empty());
    EXPECT_EQ(ctx.objects.objTele, nullptr);  // disconnected and released
}

// Only a mapping run ends at the cancel time: Go to point's stalled slew
// waits for Stop, as it always has.
TEST_F(SinglePointTest, GoToPointIsNotEndedByTheCancelTime) {
    useFaults("Telescope.Stall@1");
    ctx.settingsDialog.cancelTime.set("0600");
    timeOfDay(6, 5);
    points({{150, 50}});
    choose(0);
    atWait = [&] {
        if (waits == 3000) logic.stopClicked();  // five minutes
    };
    goToPoint(ctx);
    EXPECT_EQ(waits, 3000);
    EXPECT_EQ(calls("Telescope", "Abort"), 1);
    EXPECT_THAT(ctx.main.statusPane.text(), ::testing::Not(HasSubstr("later than cancel time")));
}

TEST_F(SinglePointTest, AzimuthsRoundHalfToEvenInTheNotes) {
    for (auto [azimuth, shown] : {std::pair{0.5, "Az=0"}, {1.5, "Az=2"}}) {
        SCOPED_TRACE(azimuth);
        points({{azimuth, 40}});
        choose(0);
        goToPoint(ctx);
        EXPECT_THAT(ctx.main.statusPane.text(), HasSubstr(std::string("Slewing to: Alt=40, ") + shown + "\r\n"));
    }
}

TEST_F(SinglePointTest, APointOutsideTheLimitsIsNotedAndStillSlewedTo) {
    for (int row = 0; row < 360; ++row) ctx.limits.limitPoints[row][HorizonProfile::Altitude] = 35;
    ctx.limits.azLowLimit = 120;
    points({{100, 30}});
    choose(0);
    goToPoint(ctx);
    EXPECT_THAT(ctx.main.statusPane.text(),
                HasSubstr("Slewing to point #0\r\n   Note: Altitude at az 100 above limit of 35\r\n"
                          "   Note: Target az 100 is below limit of 120\r\nSlewing to: Alt=30, Az=100\r\n"));
    EXPECT_EQ(calls("Telescope", "SlewToAzAlt"), 2);
}

TEST_F(SinglePointTest, ABadChoiceIsShownInTheStandardBox) {
    points({{100, 30}});
    ctx.main.pointChooser.text.set("twelve");
    goToPoint(ctx);
    ASSERT_EQ(modal.messages.size(), 1u);
    EXPECT_THAT(modal.messages[0], StartsWith("An error occured. Details: \r\n  ERROR #5: "));
    // The context in force, none of its own: the status line's write to the log.
    EXPECT_THAT(modal.messages[0], HasSubstr("\r\nContext: Attempting to write to log file: "));
    EXPECT_EQ(calls("Telescope", "SlewToAzAlt"), 0);
}

// With every message logged, Go to point's refusal reaches the log like its
// other messages; Map Cur's is set straight on the message line.
TEST_F(SinglePointTest, OnlyGoToPointLogsThatItCannotContinue) {
    ctx.settings.writeAllToLog = true;
    useFaults("Camera.Connect");
    points({{150, 40}});
    choose(0);
    auto logged = [this] {
        const std::string log = file("vantrel2.log");
        int count = 0;
        for (std::size_t at = log.find("Error, cannot continue."); at != std::string::npos;
             at = log.find("Error, cannot continue.", at + 1))
            ++count;
        return count;
    };
    goToPoint(ctx);
    EXPECT_EQ(ctx.main.messageLine.get(), "Error, cannot continue.");
    EXPECT_EQ(logged(), 1);

    mapCurrentPosition(ctx);
    EXPECT_EQ(calls("Camera", "takeImage"), 0);
    EXPECT_EQ(ctx.main.messageLine.get(), "Error, cannot continue.");
    EXPECT_EQ(logged(), 1);
}

TEST_F(SinglePointTest, MapCurWithAFailedCameraTakesNoImage) {
    useFaults("Camera.Connect");
    mapCurrentPosition(ctx);
    EXPECT_EQ(ctx.main.messageLine.get(), "Error, cannot continue.");
    EXPECT_EQ(calls("Camera", "takeImage"), 0);
    EXPECT_NE(ctx.objects.objTele, nullptr);  // left as the connection left it
}

TEST_F(SinglePointTest, MapCurRecordsTheTelescopePositionAsPointZero) {
    mapCurrentPosition(ctx);
    EXPECT_THAT(ctx.main.statusPane.text(), HasSubstr(" OK - mapped point #1\r\n"));
    // The telescope rests parked at 180, 30.
    EXPECT_THAT(file("vantrel2.csv"), StartsWith("0, 30.0000000, 180.0000000 ,1,"));
    EXPECT_THAT(file("vantrel2.csv"), EndsWith(",True\r\n"));
    EXPECT_EQ(ctx.objects.objTheSky, nullptr);
}

TEST_F(SinglePointTest, CommandsDisableTheOthersWhileTheyWork) {
    points({{150, 40}});
    choose(0);
    bool goSeen = true, mapCurSeen = true, inputSeen = true;
    atEvents = [&] {
        goSeen = goSeen && ctx.main.go.enabled.get();
        mapCurSeen = mapCurSeen && ctx.main.mapCurrent.enabled.get();
        inputSeen = inputSeen && ctx.main.file_input.enabled.get();
    };
    goToPoint(ctx);
    EXPECT_FALSE(goSeen);
    EXPECT_FALSE(mapCurSeen);
    EXPECT_FALSE(inputSeen);
    EXPECT_TRUE(ctx.main.go.enabled.get());
    EXPECT_TRUE(ctx.main.mapCurrent.enabled.get());
    EXPECT_TRUE(ctx.main.file_input.enabled.get());
}

}  // namespace
}  // namespace vantrel::test
