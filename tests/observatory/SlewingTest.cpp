#include "observatory/Slewing.h"

#include "platform/NumberText.h"
#include "support/SimRunFixture.h"

#include <gmock/gmock.h>

namespace vantrel::test {
namespace {

using ::testing::EndsWith;
using ::testing::HasSubstr;
using ::testing::StartsWith;

class SlewingTest : public SimRunFixture {
protected:
    SlewingTest() {
        ctx.settings.writeAllToLog = true;  // the log then keeps every message in order
        openObservatory();
        ctx.main.statusPane.clear();
        std::filesystem::remove(logFile());
    }
    std::string logFile() { return data / "Vantrel/vantrel2.log"; }
    // Messages shown during the slew, in order, as the log keeps them.
    std::string messages() { return readAll(logFile()); }
    SlewEnd slew(double az, double alt, bool waitForDome) {
        ctx.settings.waitForDome = waitForDome;
        return slewTo(ctx, az, alt);
    }
    // Az and Alt of "Current position: Az=..; Alt=.." on the message line.
    std::pair<double, double> finalPosition() {
        const std::string& text = ctx.main.messageLine.get();
        EXPECT_THAT(text, StartsWith("Current position: Az="));
        auto semicolon = text.find("; Alt=");
        return {toNumber(text.substr(21, semicolon - 21)).value_or(-1),
                toNumber(text.substr(semicolon + 6)).value_or(-1)};
    }
};

TEST_F(SlewingTest, WithoutTheDomeTwoAsynchronousSlewsAndTheFinalPosition) {
    const SlewEnd end = slew(120, 45, false);
    EXPECT_EQ(world().mount.asynchronous, 1);
    EXPECT_EQ(calls("Telescope", "SlewToAzAlt"), 2);
    EXPECT_EQ(calls("Dome", "Connect"), 0);
    auto [az, alt] = finalPosition();
    EXPECT_NEAR(az, 120, 0.05);
    EXPECT_NEAR(alt, 45, 0.05);
    // From the park position at 180, 30: 60 degrees at 4 degrees a second.
    EXPECT_NEAR(waits * stepSeconds, 15, 0.5);
    // Numbers without trailing zeros.
    EXPECT_THAT(messages(), StartsWith("Start of slew: Az=180; Alt=30Slewing...Slewing..."));
    EXPECT_NE(end, SlewEnd::Failed);
    EXPECT_EQ(ctx.main.statusPane.text(), "");
}

TEST_F(SlewingTest, WithTheDomeSynchronousSlewsAndTheDomeWaitBetweenThem) {
    long slewsWhileDomeTurned = -1;
    atWait = [&] {
        if (calls("Dome", "Connect") == 1 && calls("Dome", "Disconnect") == 0)
            slewsWhileDomeTurned = calls("Telescope", "SlewToAzAlt");
    };
    slew(120, 45, true);
    EXPECT_EQ(world().mount.asynchronous, 0);
    EXPECT_EQ(slewsWhileDomeTurned, 1);
    EXPECT_EQ(calls("Telescope", "SlewToAzAlt"), 2);
    EXPECT_EQ(calls("Dome", "Connect"), 1);
    EXPECT_EQ(calls("Dome", "Disconnect"), 1);
    EXPECT_GT(calls("Dome", "IsSlewComplete"), 10);
    EXPECT_TRUE(world().domeComplete());
    EXPECT_NEAR(world().domeAzimuth(), 120, 0.5);
    EXPECT_THAT(messages(), HasSubstr("Dome slewing...now at az="));
    EXPECT_THAT(messages(), EndsWith("Current position: Az=120; Alt=45"));
}

TEST_F(SlewingTest, ASlewErrorCodeStopsBeforeTheDomeAndTheClosingSlew) {
    const SlewEnd end = slew(120, -5, true);  // below the horizon: code 5
    EXPECT_EQ(ctx.main.messageLine.get(), "Slewing error: 5");
    EXPECT_EQ(ctx.main.statusPane.text(), "Slewing error: 5\r\n");
    EXPECT_EQ(end, SlewEnd::Failed);
    EXPECT_EQ(calls("Telescope", "SlewToAzAlt"), 1);
    EXPECT_EQ(calls("Dome", "Connect"), 0);
}

TEST_F(SlewingTest, StopDuringTheMainWaitAbortsOnce) {
    atWait = [&] {
        if (waits == 20) ctx.state.cancelRequested = true;
    };
    const SlewEnd end = slew(120, 45, false);
    EXPECT_EQ(calls("Telescope", "Abort"), 1);
    EXPECT_EQ(ctx.main.messageLine.get(), "Slewing aborted.");
    EXPECT_NE(end, SlewEnd::Failed);
    EXPECT_EQ(calls("Telescope", "SlewToAzAlt"), 1);
    EXPECT_EQ(waits, 20);  // seen at the wait it was pressed in
}

TEST_F(SlewingTest, StopDuringTheDomeWaitStillIssuesTheClosingSlewButSkipsItsWait) {
    atWait = [&] {
        if (calls("Dome", "Connect") == 1 && waits >= 3) ctx.state.cancelRequested = true;
    };
    slew(120, 45, true);
    EXPECT_EQ(calls("Telescope", "Abort"), 1);
    EXPECT_EQ(calls("Dome", "Disconnect"), 1);
    EXPECT_EQ(calls("Telescope", "SlewToAzAlt"), 2);
    // The synchronous main slew needed one poll; the closing wait made none.
    EXPECT_EQ(calls("Telescope", "IsSlewComplete"), 1);
    EXPECT_FALSE(world().domeComplete());
}

TEST_F(SlewingTest, AStalledMountWaitsUntilStop) {
    simSetting("faults", "Telescope.Stall@1");
    // The backend is made anew to read the fault script.
    restartSimulator();
    releaseObjects(ctx);
    openObservatory();
    atWait = [&] {
        if (waits == 3000) ctx.state.cancelRequested = true;  // five simulated minutes
    };
    slew(120, 45, false);
    EXPECT_EQ(waits, 3000);
    EXPECT_EQ(calls("Telescope", "Abort"), 1);
    EXPECT_EQ(ctx.main.messageLine.get(), "Slewing aborted.");
}

TEST_F(SlewingTest, AutomationErrorsReachTheCallerWithTheStepNamed) {
    releaseObjects(ctx);
    EXPECT_THROW(slewTo(ctx, 120, 45), AutomationError);
    EXPECT_EQ(ctx.state.errorContext, "Set waitForDome synch");
}

}  // namespace
}  // namespace vantrel::test
