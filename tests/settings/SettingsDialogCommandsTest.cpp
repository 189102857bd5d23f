#include "settings/SettingsDialogCommands.h"

#include "app/LoadSettings.h"
#include "app/MainWindowCommands.h"
#include "config/Output.h"
#include "observatory/Connections.h"
#include "observatory/Exposure.h"
#include "settings/FilterList.h"
#include "support/SimRunFixture.h"

#include <gmock/gmock.h>

namespace vantrel::test {
namespace {

using ::testing::ElementsAre;
using ::testing::IsEmpty;

class SettingsDialogCommandsTest : public SimRunFixture {
protected:
    SettingsDialogCommandsTest() {
        loadSettings(ctx);
        windows.calls.clear();
    }
    SettingsFields& f() { return ctx.settingsDialog; }
    MainWindowCommands logic{ctx};
};

TEST_F(SettingsDialogCommandsTest, ValidateFieldMessagesByKindOfFault) {
    struct Case {
        const char* text;
        const char* name;
        double lowest, highest;
        bool whole;
        const char* message;  // none: passes
    };
    const Case cases[] = {
        {"0", "Passes", 1, 10, true, "'Passes' has an illegal value. It must be an integer from 1 to 10."},
        {"2.5", "Passes", 1, 10, true, "'Passes' is not an integer value. Please use interger values only."},
        // Numbers are written with a point here; a comma makes a text no number.
        {"2,5", "Passes", 1, 10, true, "'Passes' is non-numeric. Please change it to a number and try again."},
        {"abc", "Image Scale", 0.1, 10, false,
         "'Image Scale' is non-numeric. Please change it to a number and try again."},
        {"12", "Image Scale", 0.1, 10, false, "'Image Scale' has an illegal value. It must be between 0.1 and 10."},
        {"", "Passes", 1, 10, true, "'Passes' is non-numeric. Please change it to a number and try again."},
        {"360", "North Angle", 0, 359.999, false,
         "'North Angle' has an illegal value. It must be between 0 and 359.999."},
        {"10", "Passes", 1, 10, true, nullptr},
        {"0.1", "Image Scale", 0.1, 10, false, nullptr},
        {" 7 ", "Passes", 1, 10, true, nullptr},
    };
    for (const Case& c : cases) {
        modal.messages.clear();
        std::string result = validateField(ctx, c.text, c.name, c.lowest, c.highest, c.whole);
        if (c.message) {
            EXPECT_EQ(result, "") << c.text;
            EXPECT_THAT(modal.messages, ElementsAre(c.message));
        } else {
            EXPECT_EQ(result, c.text);
            EXPECT_THAT(modal.messages, IsEmpty()) << c.text;
        }
    }
}

TEST_F(SettingsDialogCommandsTest, DoneWritesEveryKeyAndRefreshesTheCommittedSettings) {
    f().northAngle.set("12.5");
    f().minStars.set("7");
    f().passes.set("4");
    f().imageScale.set("1.35");
    f().checkNorthAngle.set(true);
    f().parkWhenDone.set(true);
    f().onTop.set(true);
    f().subframeQuarter.set(true);
    f().cancelTime.set("0415");
    settingsDoneClicked(ctx);
    EXPECT_THAT(modal.messages, IsEmpty());
    for (auto [key, value] : {std::pair{"myNorthAngle", "12.5"},
                              {"txtNumStars", "7"},
                              {"myRetries", "4"},
                              {"myScale", "1.35"},
                              {"myNAActive", "1"},
                              {"parkWhenDone", "1"},
                              {"onTop", "1"},
                              {"optHalf", "False"},
                              {"optQtr", "True"},
                              {"CancelTime", "0415"},
                              {"myFilter", "0"},
                              {"chkAutoDark", "1"},
                              {"myMeridianClearance", "5"}})
        EXPECT_EQ(storedValue(key), value) << key;
    EXPECT_EQ(ctx.settings.northAngle, 12.5);
    EXPECT_EQ(ctx.settings.minStars, 7);
    EXPECT_TRUE(ctx.settings.checkNorthAngle);
    EXPECT_TRUE(ctx.settings.parkWhenDone);
    EXPECT_TRUE(ctx.settings.onTop);
    EXPECT_THAT(windows.calls, ElementsAre("topmost Main 1", "topmost Settings 1", "hide Settings"));
}

TEST_F(SettingsDialogCommandsTest, ARefusedFieldStopsDoneWithNothingSaved) {
    f().northAngle.set("12.5");
    f().meridianClearance.set("0");
    settingsDoneClicked(ctx);
    EXPECT_THAT(modal.messages,
                ElementsAre("'Meridian clearance' has an illegal value. It must be an integer from 1 to 60."));
    EXPECT_EQ(storedValue("myNorthAngle"), "<absent>");
    EXPECT_EQ(ctx.settings.northAngle, 0);
    EXPECT_THAT(windows.calls, IsEmpty());

    // The first refused field in the table's order is the one reported.
    modal.messages.clear();
    f().passes.set("0");
    f().imageScale.set("abc");
    settingsDoneClicked(ctx);
    EXPECT_THAT(modal.messages, ElementsAre("'Passes' has an illegal value. It must be an integer from 1 to 10."));
}

TEST_F(SettingsDialogCommandsTest, CancelKeepsEditsThatTheNextCountedErrorUses) {
    f().errorLimit.set("5");
    settingsCancelClicked(ctx);
    EXPECT_THAT(windows.calls, ElementsAre("hide Settings"));
    EXPECT_EQ(storedValue("myMaxErrors"), "<absent>");
    EXPECT_EQ(f().errorLimit.get(), "5");
    for (int i = 0; i < 5; ++i) countError(ctx);
    EXPECT_FALSE(ctx.state.cancelRequested);
    countError(ctx);
    EXPECT_TRUE(ctx.state.cancelRequested);
}

TEST_F(SettingsDialogCommandsTest, ConfirmBoxSetsConfirmModeAtOnce) {
    f().confirmEachImage.set(true);
    EXPECT_TRUE(ctx.state.confirmMode);
    f().confirmEachImage.set(false);
    EXPECT_FALSE(ctx.state.confirmMode);
}

TEST_F(SettingsDialogCommandsTest, FilterListFromTheCamera) {
    struct Case {
        const char* filters;
        const char* storedFilter;
        std::vector<std::string> entries;
        int selected;
        bool message;
    };
    const Case cases[] = {
        {"L,R,G", "2", {"L", "R", "G"}, 2, false},
        {"L,R,G", "5", {"Error"}, 0, true},
        {"L,R,G", "x", {"Error"}, 0, true},
        {"", "3", {"Default"}, 0, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.filters) + " / " + c.storedFilter);
        simSetting("filters", c.filters);
        restartSimulator();
        stored("myFilter", c.storedFilter);
        modal.messages.clear();
        loadFilterList(ctx);
        EXPECT_EQ(f().filters.items.get(), c.entries);
        EXPECT_EQ(f().filters.listIndex.get(), c.selected);
        EXPECT_EQ(modal.messages.size(), c.message ? 1u : 0u);
    }
    ASSERT_EQ(modal.messages.size(), 0u);
    // The failure box of a stored position beyond the list.
    simSetting("filters", "L,R,G");
    restartSimulator();
    stored("myFilter", "5");
    loadFilterList(ctx);
    EXPECT_THAT(modal.messages,
                ElementsAre("Error loading camera filter list. Currently selected filter will be used for "
                            "exposures.\r\nError #380 - Invalid property value\r\nContext: Setting ListIndex of "
                            "comboFilters to default value"));
}

TEST_F(SettingsDialogCommandsTest, FilterListWithNoCameraSaysWhy) {
    store.set("Corvane Vantrel II", "Observatory", "backend", "none-such");
    loadFilterList(ctx);
    ASSERT_EQ(modal.messages.size(), 1u);
    EXPECT_THAT(modal.messages[0], ::testing::HasSubstr("Error #429 - Cannot create object CCDSoft.Camera"));
    EXPECT_THAT(modal.messages[0], ::testing::EndsWith("Context: Create CCDSoft camera object."));
    EXPECT_EQ(f().filters.items.get(), std::vector<std::string>{"Error"});
}

TEST_F(SettingsDialogCommandsTest, ImageScaleFromOndrel) {
    f().imageScale.set("1.77");
    imageScaleGetClicked(ctx);
    EXPECT_EQ(f().imageScale.get(), "1.77");
    ASSERT_EQ(modal.messages.size(), 1u);
    EXPECT_EQ(modal.messages[0],
              "Did not find a value for image scale from Ondrel.\r\n"
              "Please install the latest version of Ondrel to use this feature.\r\n"
              "Then select your camera/scope, and click the 'Save' button next to the images scale\r\n"
              "to store the image scale where Vantrel II can find it.");

    store.set("Ondrel", "Resume", "scale", "1.35");
    modal.messages.clear();
    imageScaleGetClicked(ctx);
    EXPECT_EQ(f().imageScale.get(), "1.35");
    EXPECT_THAT(modal.messages, IsEmpty());
}

TEST_F(SettingsDialogCommandsTest, NorthAngleNeedsAnOpenImage) {
    f().northAngle.set("3");
    northAngleGetClicked(ctx);
    EXPECT_EQ(f().northAngle.get(), "3");
    EXPECT_TRUE(f().done.enabled.get());
    EXPECT_THAT(modal.messages, ElementsAre("Unable to get North angle. No image is open in CCDSoft.\r\n"
                                            "You must take an image, save it, and leave it open. Then try again."));
}

TEST_F(SettingsDialogCommandsTest, NorthAngleOfTheImageTakenLast) {
    simSetting("northAngle", "12.3456");
    restartSimulator();
    openObservatory();
    exposeImage(ctx, 1, 1);
    releaseObjects(ctx);
    f().northAngle.set("3");
    northAngleGetClicked(ctx);
    EXPECT_THAT(modal.messages, IsEmpty());
    EXPECT_EQ(f().northAngle.get(), "12.36");
    EXPECT_TRUE(f().done.enabled.get());

    // A scale far from the truth: the solve fails and the field comes back.
    f().imageScale.set("5");
    northAngleGetClicked(ctx);
    EXPECT_EQ(f().northAngle.get(), "12.36");
    ASSERT_EQ(modal.messages.size(), 1u);
    EXPECT_THAT(modal.messages[0], ::testing::StartsWith("Unexpected error getting north angle. Error number: "));

    modal.messages.clear();
    f().imageScale.set("wide");
    northAngleGetClicked(ctx);
    EXPECT_THAT(modal.messages, ElementsAre("Image scale is non-numeric - cannot continue."));
    EXPECT_EQ(f().northAngle.get(), "12.36");
}

TEST_F(SettingsDialogCommandsTest, FolderItemStoresTheChosenFolderAtOnce) {
    modal.fileChoices.push_back("/maps/x.csv");
    folderItemClicked(ctx, OutputFolder::Csv);
    ASSERT_EQ(modal.fileRequests.size(), 1u);
    EXPECT_EQ(modal.fileRequests[0].title, "Select output folder for CSV file");
    EXPECT_EQ(modal.fileRequests[0].fileName, "Select Folder");
    EXPECT_EQ(modal.fileRequests[0].initialFolder, data / "Vantrel/");
    EXPECT_FALSE(modal.fileRequests[0].mustExist);
    EXPECT_EQ(ctx.settings.csvFolder, "/maps/");
    EXPECT_EQ(storedValue("myCSVPath"), "/maps/");
    settingsCancelClicked(ctx);
    EXPECT_EQ(storedValue("myCSVPath"), "/maps/");

    modal.fileChoices.push_back(std::nullopt);
    folderItemClicked(ctx, OutputFolder::Log);
    EXPECT_EQ(ctx.settings.logFolder, data / "Vantrel/");
    modal.fileChoices.push_back("/logs/Select Folder");
    folderItemClicked(ctx, OutputFolder::Log);
    EXPECT_EQ(storedValue("myLogPath"), "/logs/");
    EXPECT_EQ(modal.fileRequests.back().title, "Select output folder for log");
    modal.fileChoices.push_back("/un/Select Folder");
    folderItemClicked(ctx, OutputFolder::Unmapped);
    EXPECT_EQ(ctx.settings.unmappedFolder, "/un/");
    EXPECT_EQ(modal.fileRequests.back().title, "Select output folder for unmapped locations log file");
}

TEST_F(SettingsDialogCommandsTest, VersionItemKeepsBothMenusInStep) {
    versionItemClicked(ctx);
    EXPECT_EQ(ctx.settings.targetVersion, "6");
    EXPECT_TRUE(f().file_versionSky.checked.get());
    EXPECT_TRUE(ctx.main.option_Sky6.checked.get());
    EXPECT_EQ(storedValue("targetVersion"), "6");
    EXPECT_EQ(ctx.main.skyLabel.get(), "Vantrel II - TheSky version 6");
    versionItemClicked(ctx);
    EXPECT_EQ(ctx.settings.targetVersion, "5");
    EXPECT_FALSE(ctx.main.option_Sky6.checked.get());
    EXPECT_EQ(ctx.main.skyLabel.get(), "Vantrel II - TheSky version 5");
}

}  // namespace
}  // namespace vantrel::test
