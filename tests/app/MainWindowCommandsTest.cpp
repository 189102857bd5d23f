#include "app/MainWindowCommands.h"

#include "support/CoreFixture.h"

#include <gmock/gmock.h>
#include <filesystem>

namespace vantrel::test {
namespace {

using ::testing::ElementsAre;

class MainWindowCommandsTest : public CoreFixture {
protected:
    MainWindowCommandsTest() {
        logic.startUp();
        windows.calls.clear();
    }
    MainWindowCommands logic{ctx};
};

TEST_F(MainWindowCommandsTest, StartUpShowsVersionAndBinModes) {
    EXPECT_EQ(ctx.main.versionLabel.get(), "Ver. 2.2.0");
    EXPECT_EQ(ctx.main.binMode.items.get(), (std::vector<std::string>{"1x1", "2x2", "3x3"}));
    EXPECT_EQ(ctx.main.caption.get(), "Vantrel II - Corvane Software");
    EXPECT_FALSE(ctx.main.go.enabled.get());
    EXPECT_FALSE(ctx.main.stop.enabled.get());
    EXPECT_FALSE(ctx.main.goToPoint.enabled.get());
    EXPECT_TRUE(ctx.main.mapCurrent.enabled.get());
}

TEST_F(MainWindowCommandsTest, BrokenStoreIsReportedOnTheMessageLineAndStartUpGoesOn) {
    const char broken[] = "[Resume]\nmyRetries=7\n\x01\x02garbage\0\xff\n[Resu";
    writeAll(config / "Corvane Vantrel II.ini", std::string(broken, sizeof broken - 1));
    MainWindowCommands again(ctx);
    again.startUp();
    EXPECT_EQ(ctx.settingsDialog.passes.get(), "7");
    EXPECT_THAT(ctx.main.messageLine.get(), ::testing::HasSubstr("Corvane Vantrel II.ini"));
}

struct ExposureCase {
    std::string typed;
    std::string text;
    int scroll;
};

class ExposureTest : public MainWindowCommandsTest, public ::testing::WithParamInterface<ExposureCase> {};

TEST_P(ExposureTest, TypedTextMovesTheScrollBar) {
    const auto& c = GetParam();
    ctx.main.exposureBar.set(42);
    ctx.main.exposure.set(c.typed);
    EXPECT_EQ(ctx.main.exposure.get(), c.text);
    EXPECT_EQ(ctx.main.exposureBar.get(), c.scroll);
}

INSTANTIATE_TEST_SUITE_P(Texts, ExposureTest,
                         ::testing::Values(ExposureCase{"2.5", "2.5", 2},  // fraction stays in the text
                                           ExposureCase{"3.5", "3.5", 4},
                                           ExposureCase{"a", "10", 10},      // letters give 10
                                           ExposureCase{"", "", 42},         // empty stays, bar unmoved
                                           ExposureCase{"500", "500", 300},  // bar clamped, text kept
                                           ExposureCase{"0", "0", 1}, ExposureCase{"0.5", "0.5", 1}));

TEST_F(MainWindowCommandsTest, ScrollArrowStepsTheExposureByWholeSeconds) {
    ctx.main.exposure.set("2.5");
    ctx.main.exposureBar.set(ctx.main.exposureBar.get() + 1);
    EXPECT_EQ(ctx.main.exposure.get(), "3");
}

TEST_F(MainWindowCommandsTest, PauseTogglesAndEndsASettlingWait) {
    ctx.main.settleTimer.enabled.set(true);
    ctx.state.settleWaiting = true;
    logic.pauseClicked();
    EXPECT_TRUE(ctx.state.pauseRequested);
    EXPECT_FALSE(ctx.state.settleWaiting);
    EXPECT_FALSE(ctx.main.settleTimer.enabled.get());
    EXPECT_EQ(ctx.main.pause.caption.get(), "Resume");
    EXPECT_EQ(ctx.main.statusPane.text(), "PAUSE received, completing current point...\r\n");

    logic.pauseClicked();
    EXPECT_FALSE(ctx.state.pauseRequested);
    EXPECT_EQ(ctx.main.pause.caption.get(), "Pause");
    EXPECT_EQ(ctx.main.statusPane.text(), "PAUSE received, completing current point...\r\nResuming after pause.\r\n");
    EXPECT_EQ(readAll(dataFolder() + "vantrel2.log"), ctx.main.statusPane.text());
}

TEST_F(MainWindowCommandsTest, SettleTickEndsTheWait) {
    ctx.main.settleTimer.enabled.set(true);
    ctx.state.settleWaiting = true;
    logic.settleTimerTick();
    EXPECT_FALSE(ctx.main.settleTimer.enabled.get());
    EXPECT_FALSE(ctx.state.settleWaiting);
}

TEST_F(MainWindowCommandsTest, StopCancelsAndSaysSo) {
    ctx.main.settleTimer.enabled.set(true);
    logic.stopClicked();
    EXPECT_TRUE(ctx.state.cancelRequested);
    EXPECT_FALSE(ctx.main.settleTimer.enabled.get());
    EXPECT_EQ(ctx.main.messageLine.get(), "Canceling....");
    EXPECT_FALSE(ctx.state.outputSuppressed);
}

TEST_F(MainWindowCommandsTest, ExitButtonCancelsSilencesAndCloses) {
    logic.exitClicked();
    EXPECT_TRUE(ctx.state.cancelRequested);
    EXPECT_TRUE(ctx.state.outputSuppressed);
    EXPECT_THAT(windows.calls, ElementsAre("close Main"));
}

TEST_F(MainWindowCommandsTest, FileExitOnlyShowsClosingAndCloses) {
    logic.fileExit();
    EXPECT_EQ(ctx.main.messageLine.get(), "Closing...");
    EXPECT_FALSE(ctx.state.cancelRequested);
    EXPECT_FALSE(ctx.state.outputSuppressed);
    EXPECT_THAT(windows.calls, ElementsAre("close Main"));
}

TEST_F(MainWindowCommandsTest, CloseWritesExposureAndBinRepairedAndClosesTheDialogs) {
    struct Case {
        const char* exposure;
        const char* bin;
        const char* storedExposure;
        const char* storedBin;
    };
    for (const Case& c :
         {Case{"", "12x", "10", "1x1"}, Case{"2.5", "2x2", "2.5", "2x2"}, Case{"7", "4x4", "7", "4x4"}}) {
        SCOPED_TRACE(c.exposure);
        ctx.main.exposure.set(c.exposure);
        ctx.main.binMode.text.set(c.bin);
        windows.calls.clear();
        logic.closing();
        EXPECT_EQ(storedValue("myExposure"), c.storedExposure);
        EXPECT_EQ(storedValue("myBin"), c.storedBin);
        EXPECT_EQ(ctx.main.exposure.get(), c.storedExposure);
        EXPECT_THAT(windows.calls, ElementsAre("close Limits", "close PointList", "close Settings"));
    }
}

TEST_F(MainWindowCommandsTest, ClosingDuringARunStopsIt) {
    ctx.state.busy = true;
    ctx.state.pauseRequested = true;
    ctx.state.settleWaiting = true;
    ctx.main.settleTimer.enabled.set(true);
    logic.closing();
    EXPECT_TRUE(ctx.state.cancelRequested);
    EXPECT_TRUE(ctx.state.closing);  // ends a pause wait too
    EXPECT_FALSE(ctx.state.settleWaiting);
    EXPECT_FALSE(ctx.main.settleTimer.enabled.get());
}

TEST_F(MainWindowCommandsTest, ActivationClosesTheEditorsAndHidesSettings) {
    logic.activated();
    EXPECT_THAT(windows.calls, ElementsAre("close Limits", "close PointList", "hide Settings"));
}

TEST_F(MainWindowCommandsTest, CopyJoinsBothPanes) {
    const std::string line(79, '-');
    logic.copyPanes();
    EXPECT_EQ(clipboard.text, "\r\n\r\n" + line + "\r\nERRORS\r\n" + line + "\r\n");
    EXPECT_EQ(clipboard.clears, 1);
    EXPECT_EQ(ctx.main.messageLine.get(), "Status/Error text copied to clipboard.");

    ctx.main.statusPane.append("s1\r\n");
    ctx.main.errorsPane.append("e1\r\n");
    logic.copyPanes();
    EXPECT_EQ(clipboard.text, "s1\r\n\r\n\r\n" + line + "\r\nERRORS\r\n" + line + "\r\ne1\r\n");
}

TEST_F(MainWindowCommandsTest, VersionItemTogglesAndStoresAtOnce) {
    logic.toggleSky6();
    EXPECT_EQ(ctx.settings.targetVersion, "6");
    EXPECT_TRUE(ctx.main.option_Sky6.checked.get());
    EXPECT_TRUE(ctx.settingsDialog.file_versionSky.checked.get());
    EXPECT_EQ(ctx.main.skyLabel.get(), "Vantrel II - TheSky version 6");
    EXPECT_EQ(storedValue("targetVersion"), "6");

    logic.toggleSky6();
    EXPECT_EQ(ctx.settings.targetVersion, "5");
    EXPECT_FALSE(ctx.main.option_Sky6.checked.get());
    EXPECT_FALSE(ctx.settingsDialog.file_versionSky.checked.get());
    EXPECT_EQ(ctx.main.skyLabel.get(), "Vantrel II - TheSky version 5");
    EXPECT_EQ(storedValue("targetVersion"), "5");
}

TEST_F(MainWindowCommandsTest, DialogOpensTopmostAndAtOnceWhenOnTop) {
    ctx.settings.onTop = true;
    logic.openDialog(WindowId::Settings, "Defaults have been saved.");
    EXPECT_THAT(windows.calls, ElementsAre("topmost Settings 1"));
    EXPECT_EQ(ctx.main.messageLine.get(), "Defaults have been saved.");
}

TEST_F(MainWindowCommandsTest, DialogOpensModallyAndMessageFollowsWhenNotOnTop) {
    ctx.settings.onTop = false;
    std::string messageWhileOpen = "unset";
    windows.whileShown = [&](WindowId) { messageWhileOpen = ctx.main.messageLine.get(); };
    logic.openDialog(WindowId::Limits, "Limits have been set.");
    EXPECT_THAT(windows.calls, ElementsAre("modal Limits"));
    EXPECT_EQ(messageWhileOpen, "");
    EXPECT_EQ(ctx.main.messageLine.get(), "Limits have been set.");
}

}  // namespace
}  // namespace vantrel::test

namespace vantrel::test {
namespace {

class MainWindowStartUp : public CoreFixture {};

TEST_F(MainWindowStartUp, SimulatorSettingProblemsShowOnTheMessageLine) {
    store.set("Corvane Vantrel II", "Simulator", "faults", "Mount.Explode");
    MainWindowCommands logic(ctx);
    logic.startUp();
    EXPECT_THAT(ctx.main.messageLine.get(), ::testing::HasSubstr("Mount.Explode"));
}

}  // namespace
}  // namespace vantrel::test
