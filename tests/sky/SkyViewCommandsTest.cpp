// View > Sky view, the view's place in the store, and "Save image...".
#include "sky/SkyViewCommands.h"

#include "sky/SkyViewPlacement.h"
#include "support/CoreFixture.h"

namespace vantrel::test {
namespace {

class SkyViewCommandsTest : public CoreFixture {
protected:
    std::string stored(const char* key) { return store.get("Corvane Vantrel II", "View", key, "<absent>"); }
};

TEST_F(SkyViewCommandsTest, TheMenuItemOpensAndClosesTheViewAndRemembersWhich) {
    toggleSkyView(ctx);
    EXPECT_TRUE(ctx.main.view_sky.checked.get());
    EXPECT_EQ(stored("skyViewOpen"), "1");
    toggleSkyView(ctx);
    EXPECT_FALSE(ctx.main.view_sky.checked.get());
    EXPECT_EQ(stored("skyViewOpen"), "0");
    EXPECT_EQ(windows.calls, (std::vector<std::string>{"show SkyView", "close SkyView"}));
}

TEST_F(SkyViewCommandsTest, ClosingTheViewItselfUnchecksTheItem) {
    toggleSkyView(ctx);
    skyViewClosed(ctx);
    EXPECT_FALSE(ctx.main.view_sky.checked.get());
    EXPECT_EQ(stored("skyViewOpen"), "0");
    // The menu's own close reaches here too: nothing more is written or shown.
    skyViewClosed(ctx);
    EXPECT_EQ(windows.calls, std::vector<std::string>{"show SkyView"});
}

TEST_F(SkyViewCommandsTest, StartUpShowsTheViewOnlyWhenItWasOpen) {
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
    store.setMany("Corvane Vantrel II", "View",
                  {{"skyViewLeft", p.left}, {"skyViewTop", p.top}, {"skyViewWidth", p.width}, {"skyViewHeight", p.height}});
    EXPECT_EQ(loadSkyViewPlacement(store).geometry, p.geometry);
}

INSTANTIATE_TEST_SUITE_P(
    Values, SkyViewPlacementTest,
    ::testing::Values(StoredPlace{"660", "0", "600", "720", WindowGeometry{660, 0, 600, 720}},
                      StoredPlace{"-1200", "-5", "200", "20000", WindowGeometry{-1200, -5, 200, 20000}},
                      StoredPlace{"660", "0", "abc", "720", std::nullopt},
                      StoredPlace{"660", "", "600", "720", std::nullopt},
                      StoredPlace{"660", "0", "199", "720", std::nullopt},
                      StoredPlace{"660", "0", "600", "20001", std::nullopt},
                      StoredPlace{"660.5", "0", "600", "720", std::nullopt},
                      StoredPlace{"1e30", "0", "600", "720", std::nullopt}));

TEST_F(SkyViewCommandsTest, AGeometryWrittenIsReadBack) {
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
    ctx.settings.myCSVPath = "/data/out/";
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
