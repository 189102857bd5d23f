// View > Sky view, the view's place in the store, and "Save image...".
#include "sky/SkyViewWindowCommands.h"

#include "sky/SkyViewPlacement.h"
#include "support/CoreFixture.h"

namespace vantrel::test {
namespace {

class SkyViewWindowCommandsTest : public CoreFixture {
protected:
    std::string stored(const char* key) { return store.get("Corvane Vantrel II", "View", key, "<absent>"); }
};

TEST_F(SkyViewWindowCommandsTest, TheMenuItemOpensAndClosesTheViewAndRemembersWhich) {
    toggleSkyView(ctx);
    EXPECT_TRUE(ctx.main.view_sky.checked.get());
    EXPECT_EQ(stored("skyViewOpen"), "1");
    toggleSkyView(ctx);
    EXPECT_FALSE(ctx.main.view_sky.checked.get());
    EXPECT_EQ(stored("skyViewOpen"), "0");
    EXPECT_EQ(windows.calls, (std::vector<std::string>{"show SkyView", "close SkyView"}));
}

TEST_F(SkyViewWindowCommandsTest, ClosingTheViewItselfUnchecksTheItem) {
    toggleSkyView(ctx);
    skyViewClosed(ctx);
    EXPECT_FALSE(ctx.main.view_sky.checked.get());
    EXPECT_EQ(stored("skyViewOpen"), "0");
    // The menu's own close reaches here too: nothing more is written or shown.
    skyViewClosed(ctx);
    EXPECT_EQ(windows.calls, std::vector<std::string>{"show SkyView"});
}

TEST_F(SkyViewWindowCommandsTest, StartUpShowsTheViewOnlyWhenItWasOpen) {
    restoreSkyView(ctx);
    EXPECT_TRUE(windows.calls.empty());
    EXPECT_EQ(stored("skyViewOpen"), "<absent>");

    saveSkyViewOpen(store, true);
    restoreSkyView(ctx);
    EXPECT_EQ(windows.calls, std::vector<std::string>{"show SkyView"});
    EXPECT_TRUE(ctx.main.view_sky.checked.get());
}

struct StoredPlace {
    const char *left, *top, *width, *height;
    std::optional<WindowGeometry> geometry;
};

class SkyViewPlacementTest : public CoreFixture, public ::testing::WithParamInterface<StoredPlace> {};

TEST_P(SkyViewPlacementTest, UsesOnlyAWholeStoredPlace) {
    const StoredPlace& p = GetParam();
    store.setMany(
        "Corvane Vantrel II", "View",
        {{"skyViewLeft", p.left}, {"skyViewTop", p.top}, {"skyViewWidth", p.width}, {"skyViewHeight", p.height}});
    EXPECT_EQ(loadSkyViewPlacement(store).geometry, p.geometry);
}

INSTANTIATE_TEST_SUITE_P(Values, SkyViewPlacementTest,
                         ::testing::Values(StoredPlace{"660", "0", "600", "720", WindowGeometry{660, 0, 600, 720}},
                                           StoredPlace{"-1200", "-5", "200", "20000",
                                                       WindowGeometry{-1200, -5, 200, 20000}},
                                           StoredPlace{"660", "0", "abc", "720", std::nullopt},
                                           StoredPlace{"660", "", "600", "720", std::nullopt},
                                           StoredPlace{"660", "0", "199", "720", std::nullopt},
                                           StoredPlace{"660", "0", "600", "20001", std::nullopt},
                                           StoredPlace{"660.5", "0", "600", "720", std::nullopt},
                                           StoredPlace{"1e30", "0", "600", "720", std::nullopt}));

// The first opening's place, frames included, for a 600 x 700 view.
TEST(SkyViewPlaceBesideTest, RightOfTheMainWindowElseBelowNeverOverIt) {
    const struct {
        const char* name;
        WindowGeometry main, screen;
        std::optional<WindowGeometry> place;
    } cases[] = {
        {"room to the right", {0, 0, 660, 330}, {0, 0, 1920, 1080}, WindowGeometry{668, 0, 600, 700}},
        {"narrower room to the right", {0, 0, 660, 330}, {0, 0, 1000, 1080}, WindowGeometry{668, 0, 332, 700}},
        {"too narrow to the right, room below", {0, 0, 660, 330}, {0, 0, 800, 1080}, WindowGeometry{0, 338, 600, 700}},
        {"a small screen: lower, below", {0, 0, 660, 330}, {0, 0, 800, 600}, WindowGeometry{0, 338, 600, 262}},
        {"main window low: level with the screen's bottom",
         {0, 700, 660, 330},
         {0, 0, 1920, 1080},
         WindowGeometry{668, 380, 600, 700}},
        {"below a main window at the right edge",
         {1200, 0, 660, 330},
         {0, 0, 1920, 1080},
         WindowGeometry{1200, 338, 600, 700}},
        {"a second screen", {2020, 50, 660, 330}, {1920, 0, 1920, 1080}, WindowGeometry{2688, 50, 600, 700}},
        {"no room on either side", {0, 0, 660, 330}, {0, 0, 700, 500}, std::nullopt},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(skyViewPlaceBeside(c.main, c.screen, 600, 700), c.place);
    }
}

TEST_F(SkyViewWindowCommandsTest, AGeometryWrittenIsReadBack) {
    saveSkyViewGeometry(store, {10, 20, 640, 700});
    SettingsStore again(config.path());
    const SkyViewPlacement placement = loadSkyViewPlacement(again);
    EXPECT_FALSE(placement.open);
    EXPECT_EQ(placement.geometry, (WindowGeometry{10, 20, 640, 700}));
}

// ------------------------------------------------------------ Save image...

class SaveSkyImageTest : public CoreFixture {
protected:
    std::vector<std::string> written;
    bool writes = true;
    void save() {
        saveSkyImage(ctx, [this](const std::string& path) {
            written.push_back(path);
            return writes;
        });
    }
};

TEST_F(SaveSkyImageTest, WritesWhereChosenAddingTheExtensionWhenThereIsNone) {
    ctx.settings.csvFolder = "/data/out/";
    modal.fileChoices = {"/data/my.images/sky", "/data/sky.png", "/data/sky.PNG"};
    save();
    save();
    save();
    EXPECT_EQ(written, (std::vector<std::string>{"/data/my.images/sky.png", "/data/sky.png", "/data/sky.PNG"}));
    ASSERT_FALSE(modal.fileRequests.empty());
    EXPECT_EQ(modal.fileRequests[0].initialFolder, "/data/out/");
    EXPECT_EQ(modal.fileRequests[0].fileName, "skyview.png");
    EXPECT_FALSE(modal.fileRequests[0].mustExist);
    EXPECT_TRUE(modal.messages.empty());
}

TEST_F(SaveSkyImageTest, CancelWritesNothingAndAFailureIsSaid) {
    modal.fileChoices = {std::nullopt, "/nowhere/sky.png"};
    save();
    EXPECT_TRUE(written.empty());
    writes = false;
    save();
    EXPECT_EQ(modal.messages, std::vector<std::string>{"The sky view image could not be saved to /nowhere/sky.png."});
}

}  // namespace
}  // namespace vantrel::test
