// The positions the sky view reads from the backend: they move with the
// devices, and reading them never changes what a run does.
#include "../sim/SimFixture.h"
#include "sim/SimBackend.h"
#include "support/RunFixture.h"

namespace vantrel::test {
namespace {

class SimPositionsTest : public SimFixture {};

TEST_F(SimPositionsTest, FollowTheMountAndTheDomeWhileTheyMove) {
    setting("domeRate", "2");
    auto t = telescope();
    t->Asynchronous(1);
    DevicePositions p = backend().positions();
    ASSERT_TRUE(p.mount && p.domeAz);
    EXPECT_NEAR(p.mount->az, 180, 1e-6);
    EXPECT_NEAR(p.mount->alt, 30, 1e-6);

    t->SlewToAzAlt(270, 60, "");
    advance(10);
    p = backend().positions();
    EXPECT_NEAR(p.mount->az, 220, 1e-6);
    EXPECT_NEAR(p.mount->alt, 60, 1e-6);
    EXPECT_NEAR(*p.domeAz, 200, 1e-6);

    advance(40);
    p = backend().positions();
    EXPECT_NEAR(p.mount->az, 270, 0.5) << "arrived, then tracking";
    EXPECT_NEAR(*p.domeAz, 270, 1e-6);
}

TEST(DevicePositions, ABackendThatCannotTellGivesNone) {
    struct Silent : ObservatoryBackend {
        std::unique_ptr<TheSkyObject> createTheSky(const std::string&) override { return nullptr; }
        std::unique_ptr<TelescopeObject> createTelescope(const std::string&) override { return nullptr; }
        std::unique_ptr<CameraObject> createCamera(const std::string&) override { return nullptr; }
        std::unique_ptr<ImageObject> createImage(const std::string&) override { return nullptr; }
        std::unique_ptr<DomeObject> createDome(const std::string&) override { return nullptr; }
    };
    TempDir config;
    SettingsStore store(config.path());
    ObjectFactory factory(store);
    EXPECT_FALSE(factory.positions().mount) << "no backend of that name";
    factory.addBackend("simulator", [] { return std::make_unique<Silent>(); });
    const DevicePositions p = factory.positions();
    EXPECT_FALSE(p.mount);
    EXPECT_FALSE(p.domeAz);
}

// A whole run, watched or not: the same log, the same result files, the
// same calls to the devices.
class ScriptedRun : public RunFixture {
public:
    using RunFixture::ctx;
    using RunFixture::file;
    using RunFixture::waits;
    void TestBody() override {}
    void go(bool watched) {
        ctx.settingsDialog.passes.set("2");
        ctx.settings.waitForDome = true;
        useFaults("Telescope.SlewError@3=5; Image.InsertWCS@2=0x800443ED");
        points({{150, 50}, {200, 5}, {120, 45}, {240, 55}, {100, 60}});
        ctx.limits.limitPoints[200][HorizonProfile::Altitude] = 10;
        atWait = [&] {
            if (watched) positionsSeen += ctx.observatory.positions().mount.has_value();
        };
        atEvents = [&] {
            if (watched) positionsSeen += ctx.observatory.positions().mount.has_value();
        };
        outcome = goClicked(ctx);
    }
    std::string calls() {
        std::string text;
        for (const char* object : {"Telescope", "Dome", "Camera", "Image", "TheSky"})
            for (const char* member :
                 {"SlewToAzAlt", "IsSlewComplete", "GetAzAlt", "GetRaDec", "Abort", "GetLastSlewError", "GetAzEl",
                  "takeImage", "IsExposureComplete", "InsertWCS", "AutoMap"})
                text += std::to_string(world().faults().calls(object, member)) + " ";
        return text;
    }
    RunOutcome outcome{};
    long positionsSeen = 0;
};

TEST(WatchingTheDevices, ChangesNothingInARun) {
    ScriptedRun plain, watched;
    plain.go(false);
    watched.go(true);
    ASSERT_EQ(plain.outcome, RunOutcome::Completed);
    EXPECT_EQ(plain.ctx.state.mappedCount, 4);
    EXPECT_GT(watched.positionsSeen, 100);
    EXPECT_EQ(watched.outcome, plain.outcome);
    EXPECT_EQ(watched.ctx.main.statusPane.text(), plain.ctx.main.statusPane.text());
    EXPECT_EQ(watched.ctx.main.errorsPane.text(), plain.ctx.main.errorsPane.text());
    EXPECT_EQ(watched.file("vantrel2.csv"), plain.file("vantrel2.csv"));
    EXPECT_EQ(watched.calls(), plain.calls());
    EXPECT_EQ(watched.waits, plain.waits);
}

}  // namespace
}  // namespace vantrel::test
