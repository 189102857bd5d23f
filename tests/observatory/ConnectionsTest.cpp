#include "observatory/Connections.h"

#include "platform/AutomationError.h"
#include "support/CoreFixture.h"
#include "support/FakeObservatory.h"

#include <gmock/gmock.h>
#include <filesystem>

namespace vantrel::test {
namespace {

using ::testing::Contains;
using ::testing::ElementsAre;
using ::testing::IsEmpty;
using ::testing::Not;

class ConnectionsTest : public CoreFixture {
protected:
    ConnectionsTest() {
        store.set("Corvane Vantrel II", "Observatory", "backend", "fake");
        ctx.observatory.addBackend("fake", [this] { return std::make_unique<FakeBackend>(log); });
        std::filesystem::create_directories(data / "logs");
        ctx.settings.logFolder = data / "logs/";
        ctx.settingsDialog.errorLimit.set("0");
        ctx.settingsDialog.allowSubframes.set(true);
        ctx.settingsDialog.autoDark.set(false);
    }
    void open() {
        createObjects(ctx);
        connected = connectObjects(ctx);
    }
    FakeObservatoryLog log;
    bool connected = false;
};

TEST_F(ConnectionsTest, VersionChoosesTheTheSkyProgIds) {
    for (auto [version, sky, tele] : {std::tuple{"5", "TheSky.RASCOMTheSky", "TheSky.RASCOMTele"},
                                      {"6", "TheSky6.RASCOMTheSky", "TheSky6.RASCOMTele"},
                                      {"", "TheSky6.RASCOMTheSky", "TheSky6.RASCOMTele"},
                                      {"7", "TheSky6.RASCOMTheSky", "TheSky6.RASCOMTele"}}) {
        SCOPED_TRACE(version);
        log.created.clear();
        ctx.settings.targetVersion = version;
        createObjects(ctx);
        EXPECT_THAT(log.created, ElementsAre(sky, tele, "CCDSoft.Camera"));
        EXPECT_EQ(ctx.objects.objTheSky->progId(), sky);
        releaseObjects(ctx);
    }
}

TEST_F(ConnectionsTest, CreationStartsThePaneAfreshAndLogsOnlyTheLaterLines) {
    ctx.main.statusPane.append("old run\r\n");
    createObjects(ctx);
    EXPECT_EQ(ctx.main.statusPane.text(),
              "TheSky object created. (TheSky)\r\nTelescope object created. (TheSky)\r\nCamera object created.\r\n");
    EXPECT_EQ(readAll(data / "logs/vantrel2.log"), "Telescope object created. (TheSky)\r\nCamera object created.\r\n");
}

TEST_F(ConnectionsTest, ConnectSetsUpTelescopeAndCameraInOrder) {
    open();
    EXPECT_THAT(log.calls, ElementsAre("TheSky.Connect()", "Telescope.Connect()", "Telescope.Asynchronous(1)",
                                       "Camera.Connect()", "Camera.lAsynchronous(1)", "Camera.Frame(1)",
                                       "Camera.Series(1)", "Camera.AutoSaveOn(1)", "Camera.AutoSavePrefix('MAP')"));
    EXPECT_THAT(ctx.main.statusPane.text(), ::testing::EndsWith("Camera object created.\r\nConnected to TheSky.\r\n"
                                                                "Connected to telescope.\r\nConnected to camera.\r\n"
                                                                "Connections completed.\r\n"));
    EXPECT_TRUE(connected);
    EXPECT_THAT(modal.messages, IsEmpty());
}

TEST_F(ConnectionsTest, OptionalCameraStepsFollowTheLiveFields) {
    struct Case {
        std::vector<std::string> filters;
        int chosen;
        bool subframes, autoDark;
        std::vector<std::string> expected;  // optional calls made
    };
    for (const Case& c :
         {Case{{"Default"}, 0, true, false, {}},
          Case{{"L", "R", "G"}, 2, true, false, {"Camera.FilterIndexZeroBased(2)"}},
          Case{{"Error"}, 0, false, true, {"Camera.Subframe(False)", "Camera.ImageReduction(1)"}},
          Case{{"L", "R"},
               1,
               false,
               true,
               {"Camera.FilterIndexZeroBased(1)", "Camera.Subframe(False)", "Camera.ImageReduction(1)"}}}) {
        SCOPED_TRACE(c.filters.size());
        log.calls.clear();
        ctx.settingsDialog.filters.items.set(c.filters);
        ctx.settingsDialog.filters.select(c.chosen);
        ctx.settingsDialog.allowSubframes.set(c.subframes);
        ctx.settingsDialog.autoDark.set(c.autoDark);
        open();
        std::vector<std::string> optional;
        for (const auto& call : log.calls)
            if (call.starts_with("Camera.FilterIndex") || call.starts_with("Camera.Subframe") ||
                call.starts_with("Camera.ImageReduction"))
                optional.push_back(call);
        EXPECT_EQ(optional, c.expected);
        releaseObjects(ctx);
    }
}

TEST_F(ConnectionsTest, AFailingTheSkyConnectIsReportedAndTheRestStillRuns) {
    log.failing = {"TheSky.Connect"};
    open();
    ASSERT_EQ(modal.messages.size(), 1u);
    EXPECT_EQ(modal.messages[0],
              "An error occured while trying to connect to an object: Connecting to TheSky.\r\n\r\n"
              "ERROR #-2147220298: TheSky.Connect failed\r\n");
    EXPECT_THAT(ctx.main.statusPane.text(), Not(::testing::HasSubstr("Connected to TheSky.")));
    EXPECT_THAT(ctx.main.statusPane.text(), ::testing::HasSubstr("Connected to telescope.\r\n"));
    EXPECT_THAT(ctx.main.statusPane.text(), ::testing::EndsWith("Connections completed.\r\n"));
    EXPECT_THAT(log.calls, Contains("Camera.AutoSavePrefix('MAP')"));
    EXPECT_FALSE(connected);
}

TEST_F(ConnectionsTest, StepsWithoutTextOfTheirOwnAreReportedUnderThePreviousOne) {
    ctx.settingsDialog.allowSubframes.set(false);
    log.failing = {"Camera.Subframe"};
    open();
    ASSERT_EQ(modal.messages.size(), 1u);
    EXPECT_THAT(modal.messages[0], ::testing::StartsWith("An error occured while trying to connect to an object: "
                                                         "Setting 'Series' property of Camera to 1.\r\n"));
}

TEST_F(ConnectionsTest, MissingCameraGivesOneBoxAtCreationAndOnePerCameraStep) {
    log.missing = {"Camera"};
    ctx.settingsDialog.filters.items.set({"L", "R"});
    ctx.settingsDialog.filters.select(0);
    ctx.settingsDialog.allowSubframes.set(false);
    ctx.settingsDialog.autoDark.set(true);
    createObjects(ctx);
    ASSERT_EQ(modal.messages.size(), 1u);
    EXPECT_EQ(modal.messages[0],
              "An error occured while trying to create an object: Creating CCDSoft.Camera\r\n\r\n"
              "ERROR #429: Cannot create object CCDSoft.Camera\r\n");

    modal.messages.clear();
    connected = connectObjects(ctx);
    // Steps 4 to 12 on the camera: connect, three puts, filter, subframe, two auto-save puts, auto-dark.
    EXPECT_EQ(modal.messages.size(), 9u);
    for (const auto& box : modal.messages) EXPECT_THAT(box, ::testing::HasSubstr("ERROR #91: "));
    EXPECT_FALSE(connected);
    EXPECT_THAT(ctx.main.statusPane.text(), Not(::testing::HasSubstr("Connected to camera.")));

    releaseObjects(ctx);
    EXPECT_EQ(ctx.objects.objTheSky, nullptr);
    EXPECT_EQ(ctx.objects.objTele, nullptr);
}

TEST_F(ConnectionsTest, CreationStopsAtTheFirstFailure) {
    log.missing = {"Telescope"};
    createObjects(ctx);
    EXPECT_THAT(modal.messages, ElementsAre(::testing::HasSubstr("Creating TheSky.RASCOMTele\r\n")));
    EXPECT_NE(ctx.objects.objTheSky, nullptr);
    EXPECT_EQ(ctx.objects.objCamera, nullptr);
}

TEST_F(ConnectionsTest, DisconnectLeavesTheCameraAndStopsAtAFailure) {
    open();
    log.calls.clear();
    disconnectObjects(ctx);
    EXPECT_THAT(log.calls, ElementsAre("TheSky.Disconnect()", "Telescope.Disconnect()"));

    log.calls.clear();
    log.failing = {"TheSky.Disconnect"};
    disconnectObjects(ctx);
    EXPECT_THAT(log.calls, ElementsAre("TheSky.Disconnect()"));
    EXPECT_THAT(modal.messages, ElementsAre("Disconnecting from TheSky.\r\n\r\nERROR #-2147220298: "
                                            "TheSky.Disconnect failed\r\n"));
}

TEST_F(ConnectionsTest, ReleaseEmptiesTheAutoSavePrefix) {
    open();
    log.calls.clear();
    releaseObjects(ctx);
    EXPECT_THAT(log.calls, ElementsAre("Camera.AutoSavePrefix('')"));
    EXPECT_EQ(ctx.objects.objCamera, nullptr);

    open();
    log.failing = {"Camera.AutoSavePrefix"};
    EXPECT_THROW(releaseObjects(ctx), AutomationError);
    EXPECT_EQ(ctx.objects.objCamera, nullptr);  // released all the same
}

class FactoryTest : public CoreFixture {
protected:
    FactoryTest() {
        ctx.observatory.addBackend("fake", [this] { return std::make_unique<FakeBackend>(log); });
    }
    FakeObservatoryLog log;
};

TEST_F(FactoryTest, UnknownBackendOrWrongProgIdFailsWith429) {
    auto expect429 = [](auto&& create, const std::string& progId) {
        try {
            create();
            ADD_FAILURE() << "created " << progId;
        } catch (const AutomationError& error) {
            EXPECT_EQ(error.number(), 429);
            EXPECT_EQ(error.description(), "Cannot create object " + progId);
        }
    };
    store.set("Corvane Vantrel II", "Observatory", "backend", "nosuch");
    expect429([&] { ctx.observatory.createCamera("CCDSoft.Camera"); }, "CCDSoft.Camera");

    store.set("Corvane Vantrel II", "Observatory", "backend", "Fake");  // names compare without case
    expect429([&] { ctx.observatory.createTheSky("TheSky.RASCOMTele"); }, "TheSky.RASCOMTele");
    expect429([&] { ctx.observatory.createCamera("CCDSoft.Image"); }, "CCDSoft.Image");
    expect429([&] { ctx.observatory.createDome("RASCOM.RASCOMDome"); }, "RASCOM.RASCOMDome");  // none in this backend
    EXPECT_EQ(ctx.observatory.createTelescope("thesky6.rascomtele")->progId(), "thesky6.rascomtele");
}

}  // namespace
}  // namespace vantrel::test
