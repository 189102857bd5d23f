#include "app/LoadSettings.h"

#include "app/MainWindowCommands.h"
#include "support/CoreFixture.h"

#include <gmock/gmock.h>
#include <filesystem>

namespace vantrel::test {
namespace {

using ::testing::Contains;
using ::testing::HasSubstr;

class LoadSettingsTest : public CoreFixture {
protected:
    // The main window's start-up hangs the exposure field's handlers and runs
    // loadSettings, as the program does.
    void load() {
        logic = std::make_unique<MainWindowCommands>(ctx);
        loadSettings(ctx);
    }
    std::unique_ptr<MainWindowCommands> logic;
};

TEST_F(LoadSettingsTest, EmptyStoreGivesTheDefaults) {
    load();
    const SettingsFields& f = ctx.settingsDialog;
    EXPECT_EQ(f.minStars.get(), "10");
    EXPECT_EQ(f.maxStars.get(), "200");
    EXPECT_FALSE(f.checkMinStars.get());
    EXPECT_FALSE(f.checkMaxStars.get());
    EXPECT_TRUE(f.subframeHalf.get());
    EXPECT_FALSE(f.subframeQuarter.get());
    EXPECT_FALSE(f.subframeCustom.get());
    EXPECT_TRUE(f.autoDark.get());
    EXPECT_EQ(f.northAngle.get(), "0");
    EXPECT_EQ(f.northAngleLimit.get(), "3");
    EXPECT_FALSE(f.checkNorthAngle.get());
    EXPECT_EQ(f.passes.get(), "3");
    EXPECT_EQ(f.errorLimit.get(), "0");
    EXPECT_EQ(f.settleTime.get(), "0");
    EXPECT_EQ(ctx.main.exposure.get(), "10");
    EXPECT_EQ(ctx.main.exposureBar.get(), 10);
    EXPECT_EQ(ctx.main.binMode.text.get(), "1x1");
    EXPECT_EQ(f.imageScale.get(), "1.77");
    EXPECT_FALSE(f.confirmEachImage.get());
    EXPECT_FALSE(f.allowSubframes.get());
    EXPECT_EQ(f.meridianClearance.get(), "5");
    EXPECT_EQ(f.cancelTime.get(), "0600");
    EXPECT_FALSE(f.parkWhenDone.get());
    EXPECT_FALSE(f.ST6Resize.get());

    const RunSettings& s = ctx.settings;
    EXPECT_EQ(s.minStars, 10);
    EXPECT_EQ(s.maxStars, 200);
    EXPECT_DOUBLE_EQ(s.northAngle, 0);
    EXPECT_DOUBLE_EQ(s.northAngleLimit, 3);
    EXPECT_EQ(s.targetVersion, "5");
    EXPECT_FALSE(ctx.main.option_Sky6.checked.get());
    EXPECT_FALSE(f.file_versionSky.checked.get());
    EXPECT_EQ(ctx.main.skyLabel.get(), "Vantrel II - TheSky version 5");
    EXPECT_FALSE(s.parkWhenDone);
    EXPECT_FALSE(s.writeAllToLog);
    // The box reads "0" by default, the window behaviour "1": unchecked, yet topmost.
    EXPECT_FALSE(f.onTop.get());
    EXPECT_TRUE(s.onTop);
    EXPECT_THAT(windows.calls, Contains("topmost Main 1"));
}

// One stored text and what its dialog field must show after loading. Keys and fields are paired by
// hand because their names often differ: myRetries goes to Text7, myMaxErrors to Text4.
struct RepairCase {
    std::string key;
    std::string stored;
    TextField SettingsFields::*field;
    std::string expected;
};

class RepairTest : public LoadSettingsTest, public ::testing::WithParamInterface<RepairCase> {};

TEST_P(RepairTest, UnusableTextGetsTheReplacement) {
    const auto& c = GetParam();
    stored(c.key, c.stored);
    load();
    EXPECT_EQ((ctx.settingsDialog.*c.field).get(), c.expected);
    // The store keeps the bad text until the key is next written.
    EXPECT_EQ(storedValue(c.key), c.stored);
}

INSTANTIATE_TEST_SUITE_P(Keys, RepairTest,
                         ::testing::Values(
                             // Three replacements differ from their defaults.
                             RepairCase{"myNorthAngleLimit", "abc", &SettingsFields::northAngleLimit, "5"},
                             RepairCase{"myScale", "abc", &SettingsFields::imageScale, "1.24"},
                             RepairCase{"txtNumStars", "many", &SettingsFields::minStars, "10"},
                             RepairCase{"txtMaxStars", "", &SettingsFields::maxStars, "200"},
                             RepairCase{"myNorthAngle", "1,5", &SettingsFields::northAngle, "0"},
                             RepairCase{"myRetries", "3x", &SettingsFields::passes, "3"},
                             RepairCase{"myMaxErrors", "none", &SettingsFields::errorLimit, "0"},
                             RepairCase{"mySettleTime", "-", &SettingsFields::settleTime, "0"},
                             RepairCase{"myMeridianClearance", "five", &SettingsFields::meridianClearance, "5"},
                             // Numeric texts stay exactly as stored, out of range or not.
                             RepairCase{"myRetries", " 2.5 ", &SettingsFields::passes, " 2.5 "},
                             RepairCase{"myScale", "1e1", &SettingsFields::imageScale, "1e1"},
                             // The cancel time is never repaired.
                             RepairCase{"CancelTime", "soon", &SettingsFields::cancelTime, "soon"}));

TEST_F(LoadSettingsTest, CommittedNumbersComeFromTheRepairedFields) {
    stored("txtNumStars", "12.5");
    stored("txtMaxStars", "x");
    stored("myNorthAngle", "1.25");
    stored("myNorthAngleLimit", "abc");
    load();
    EXPECT_EQ(ctx.settings.minStars, 12);  // halves to even
    EXPECT_EQ(ctx.settings.maxStars, 200);
    EXPECT_DOUBLE_EQ(ctx.settings.northAngle, 1.25);
    EXPECT_DOUBLE_EQ(ctx.settings.northAngleLimit, 5);
}

TEST_F(LoadSettingsTest, SubframeOptionsFollowTheGroupRule) {
    struct Case {
        const char* half;
        const char* qtr;
        bool halfOn, qtrOn;
    };
    for (const Case& c : {Case{"False", "False", false, false},  // a saved Cust choice
                          Case{"True", "True", false, true},     // Qtr, set second, wins
                          Case{"false", "TRUE", false, true}, Case{"True", "False", true, false},
                          Case{"x", "0", true, false}}) {  // unreadable: the key's default
        SCOPED_TRACE(std::string(c.half) + "/" + c.qtr);
        stored("optHalf", c.half);
        stored("optQtr", c.qtr);
        ctx.settingsDialog.subframeCustom.set(false);
        load();
        EXPECT_EQ(ctx.settingsDialog.subframeHalf.get(), c.halfOn);
        EXPECT_EQ(ctx.settingsDialog.subframeQuarter.get(), c.qtrOn);
        EXPECT_FALSE(ctx.settingsDialog.subframeCustom.get());
    }
}

TEST_F(LoadSettingsTest, BinModeNeedsAnXSecond) {
    for (auto [storedBin, expected] :
         {std::pair{"12x", "1x1"}, {"2x2", "2x2"}, {"4x4", "4x4"}, {"", "1x1"}, {"x", "1x1"}, {"3x", "3x"}}) {
        SCOPED_TRACE(storedBin);
        stored("myBin", storedBin);
        load();
        EXPECT_EQ(ctx.main.binMode.text.get(), expected);
    }
}

TEST_F(LoadSettingsTest, CheckBoxesLoadAsStoredOrAsTheirDefault) {
    struct Case {
        const char* key;
        const char* stored;
        CheckField SettingsFields::*box;
        bool expected;
    };
    for (const Case& c : {Case{"chkAutoDark", "0", &SettingsFields::autoDark, false},
                          Case{"chkAutoDark", "x", &SettingsFields::autoDark, true},
                          Case{"chkAutoDark", "7", &SettingsFields::autoDark, true},
                          Case{"chkNumStarsActive", "1", &SettingsFields::checkMinStars, true},
                          Case{"chkNumStarsActive", "x", &SettingsFields::checkMinStars, false},
                          Case{"confirmMode", "1", &SettingsFields::confirmEachImage, true},
                          Case{"myAllowSubFrames", "1", &SettingsFields::allowSubframes, true},
                          Case{"chkWaitForDome", "1", &SettingsFields::waitForDome, true},
                          Case{"myNAActive", "True", &SettingsFields::checkNorthAngle, false}}) {
        SCOPED_TRACE(std::string(c.key) + "=" + c.stored);
        stored(c.key, c.stored);
        load();
        EXPECT_EQ((ctx.settingsDialog.*c.box).get(), c.expected);
    }
}

TEST_F(LoadSettingsTest, CommittedBoxesVersionParkTopmostAndEcho) {
    stored("chkNumStarsActive", "1");
    stored("chkMaxStarsActive", "1");
    stored("myNAActive", "1");
    stored("chkWaitForDome", "1");
    stored("targetVersion", "6");
    stored("parkWhenDone", "1");  // the same key as parkWhenDone
    stored("onTop", "0");
    stored("writeAllToLog", "True");
    load();
    const RunSettings& s = ctx.settings;
    EXPECT_TRUE(s.checkMinStars);
    EXPECT_TRUE(s.checkMaxStars);
    EXPECT_TRUE(s.checkNorthAngle);
    EXPECT_TRUE(s.waitForDome);
    EXPECT_EQ(s.targetVersion, "6");
    EXPECT_TRUE(ctx.main.option_Sky6.checked.get());
    EXPECT_TRUE(ctx.settingsDialog.file_versionSky.checked.get());
    EXPECT_EQ(ctx.main.skyLabel.get(), "Vantrel II - TheSky version 6");
    EXPECT_TRUE(s.parkWhenDone);
    EXPECT_TRUE(ctx.settingsDialog.parkWhenDone.get());
    EXPECT_FALSE(s.onTop);
    EXPECT_TRUE(windows.calls.empty());
    EXPECT_TRUE(s.writeAllToLog);
}

TEST_F(LoadSettingsTest, ExposureScrollBarTakesTheRoundedClampedValue) {
    for (auto [exposure, scroll] : {std::pair{"2.5", 2}, {"3.5", 4}, {"500", 300}, {"0.5", 1}, {"-4", 1}}) {
        SCOPED_TRACE(exposure);
        stored("myExposure", exposure);
        load();
        EXPECT_EQ(ctx.main.exposure.get(), exposure);  // the text stays as stored
        EXPECT_EQ(ctx.main.exposureBar.get(), scroll);
    }
}

TEST_F(LoadSettingsTest, DefaultFoldersAreCreatedUnderAppdataAndEndInSlash) {
    load();
    EXPECT_EQ(ctx.settings.logFolder, dataFolder());
    EXPECT_EQ(ctx.settings.csvFolder, dataFolder());
    EXPECT_EQ(ctx.settings.unmappedFolder, dataFolder());
    EXPECT_TRUE(std::filesystem::is_directory(dataFolder()));
}

TEST_F(LoadSettingsTest, StoredFolderKeepsItsTextWithSlashAdded) {
    std::string logs = data / "logs";
    std::filesystem::create_directory(logs);
    stored("myLogPath", logs);
    stored("myCSVPath", data / "csv/");
    load();
    EXPECT_EQ(ctx.settings.logFolder, logs + "/");
    EXPECT_EQ(ctx.settings.csvFolder, data / "csv/");
    EXPECT_TRUE(std::filesystem::is_directory(data / "csv"));
}

TEST_F(LoadSettingsTest, FolderThatCannotBeCreatedIsReportedAndLoadingGoesOn) {
    setenv("appdata", (data / "missing/parent").c_str(), 1);
    stored("myCSVPath", data / "csv");
    stored("myRetries", "7");
    load();
    std::string unmade = data / "missing/parent/Vantrel";
    EXPECT_THAT(ctx.main.messageLine.get(), HasSubstr("Cannot create folder \"" + unmade + "\""));
    // Named once although two folders use it.
    EXPECT_EQ(ctx.main.messageLine.get().find(unmade), ctx.main.messageLine.get().rfind(unmade));
    EXPECT_EQ(ctx.settings.logFolder, unmade + "/");
    EXPECT_EQ(ctx.settings.csvFolder, data / "csv/");
    EXPECT_EQ(ctx.settingsDialog.passes.get(), "7");
    EXPECT_EQ(ctx.settingsDialog.cancelTime.get(), "0600");  // later steps ran
}

}  // namespace
}  // namespace vantrel::test
