#include "indi/IndiErrors.h"
#include "platform/AutomationError.h"
#include "platform/LocalTime.h"
#include "support/IndiFixture.h"
#include "support/ModelFiles.h"

#include <gtest/gtest.h>

#include <sstream>

namespace vantrel::test {
namespace {

using IndiConnectTest = IndiFixture;

// A whole fixture of its own, for each case of a table.
struct FreshObservatory : IndiFixture {
    // GoogleTest declares this pure virtual; the empty body allows the fixture to be created by
    // hand inside a test. GoogleTest does not run such an object, so its `SetUp` is not called.
    void TestBody() override {}
};

TEST_F(IndiConnectTest, EachReasonAConnectFailsIsTold) {
    struct Case {
        const char* name;
        std::function<void(FreshObservatory&)> arrange;
        std::int32_t error;
        std::string text;
        double seconds;  // spent waiting
    };
    const Case cases[] = {
        {"no server", [](FreshObservatory& t) { t.link->reachable = false; }, indi::indierr::ServerUnreachable,
         "Connect: no INDI server answers at 127.0.0.1:7624.", 0},
        {"the server lacks the device", [](FreshObservatory& t) { t.hasCamera = false; }, indi::indierr::DeviceMissing,
         "Connect: the INDI server at 127.0.0.1:7624 has no device \"Cam\" (Observatory setting \"indiCamera\").",
         indi::kDeviceWaitSeconds},
        {"the device lacks a property",
         [](FreshObservatory& t) {
             t.link->onConnect = [&t] {
                 t.defineCamera();
                 t.link->updates().post(indi::PropertyRemoved{"Cam", "CCD_FRAME"});
             };
         },
         indi::indierr::DeviceMissing, "Connect: the INDI device \"Cam\" lacks the properties CCD_FRAME.",
         indi::kDeviceWaitSeconds},
        {"the device fails to connect",
         [](FreshObservatory& t) {
             t.link->onConnect = [&t] {
                 t.link->switches("Cam", "CONNECTION", PropertyState::Idle, {{"CONNECT", false}, {"DISCONNECT", true}});
             };
             t.answers["CONNECTION"] = [&t](const SentCommand&) {
                 t.later(2, [&t] {
                     t.link->switches("Cam", "CONNECTION", PropertyState::Alert,
                                      {{"CONNECT", false}, {"DISCONNECT", true}});
                 });
             };
         },
         indi::indierr::DeviceMissing, "Connect: the INDI device \"Cam\" did not connect.", 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        FreshObservatory t;
        t.session();
        c.arrange(t);
        const double start = t.elapsed();
        try {
            t.camera().Connect();
            ADD_FAILURE() << "connected";
        } catch (const AutomationError& e) {
            EXPECT_EQ(e.number(), c.error);
            EXPECT_EQ(e.description(), c.text);
        }
        EXPECT_NEAR(t.elapsed() - start, c.seconds, 0.2);
    }
}

TEST_F(IndiConnectTest, ADeviceTheSettingsDoNotNameCannotConnect) {
    settings.camera = "";
    try {
        camera().Connect();
        FAIL() << "connected";
    } catch (const AutomationError& e) {
        EXPECT_EQ(e.number(), indi::indierr::DeviceMissing);
        EXPECT_EQ(e.description(), "Connect: Observatory setting \"indiCamera\" names no INDI device.");
    }
    // An unnamed device is refused before the server is contacted at all.
    EXPECT_EQ(link->connects, 0);
}

TEST_F(IndiConnectTest, ADeviceNotYetConnectedIsConnectedAndItsPropertiesAwaited) {
    session();
    // The device starts with its connection switch alone. A `Connect` that looked for the other
    // properties first would wait for something this driver offers only once connected.
    link->onConnect = [this] {
        link->switches("Cam", "CONNECTION", PropertyState::Idle, {{"CONNECT", false}, {"DISCONNECT", true}});
    };
    answers["CONNECTION"] = [this](const SentCommand& c) {
        EXPECT_EQ(c.switchOn, "CONNECT");
        // The switch already shows CONNECT while it is still Busy. The connection counts as made
        // at Ok, one second later.
        link->switches("Cam", "CONNECTION", PropertyState::Busy, {{"CONNECT", true}, {"DISCONNECT", false}});
        later(1, [this] {
            link->switches("Cam", "CONNECTION", PropertyState::Ok, {{"CONNECT", true}, {"DISCONNECT", false}});
        });
        later(2, [this] { defineCamera(); });  // properties come once connected
    };
    indi::IndiCamera cam = camera();
    cam.Connect();
    // 2 s, not 1: `Connect` returns when the properties have come, not as soon as the switch is
    // Ok.
    EXPECT_NEAR(elapsed(), 2, 0.2);
    // One request is enough; waiting must not send it again.
    EXPECT_EQ(link->sentTo("CONNECTION").size(), 1u);
    EXPECT_EQ(cam.WidthInPixels(), 1280);
}

TEST_F(IndiConnectTest, TheSkyConnectsEveryNamedDeviceAndDisconnectLeavesThemConnectedOnTheServer) {
    indi::IndiTheSky sky = theSky();
    sky.Connect();
    indi::IndiTelescope tele = telescope();
    tele.Connect();
    tele.Disconnect();
    sky.Disconnect();
    // The devices were already connected on the server, so connecting sends no request, and
    // disconnecting does not switch them off for other clients.
    EXPECT_TRUE(link->sentTo("CONNECTION").empty());
    // The object itself is no longer connected, although the mount still is.
    EXPECT_THROW(tele.GetRaDec(), AutomationError);
    // Both objects share one connection to the server.
    EXPECT_EQ(link->connects, 1);
}

// A mount that takes a sync at once, as the simulator does, answering with
// `answer` (Idle: no answer at all); connected, with a solved image.
void arrangeSolvedImage(IndiFixture& t, const PropertyState& answer) {
    // The answer is held by reference, so a test can change it after arranging and the next sync
    // sees the new value. The variable passed in has to live for as long as commands may be sent.
    t.answers["EQUATORIAL_EOD_COORD"] = [&t, &answer](const SentCommand& c) {
        if (answer == PropertyState::Idle) return;
        t.link->numbers("Mount", "EQUATORIAL_EOD_COORD", answer, {{"RA", c.number("RA")}, {"DEC", c.number("DEC")}});
    };
    // These objects are gone at the end of their statements, but the connections stay with the
    // session and serve objects made later.
    t.theSky().Connect();
    t.telescope().Connect();
    auto record = std::make_shared<indi::CameraImageRecord>();
    record->path = "/images/MAP.00000007.FIT";
    record->exposureStart = t.clock.time;  // an exposure of no length: the point's time is the clock's now
    WcsSolution wcs;
    wcs.crval1 = 46.25;
    wcs.crval2 = 39.5;
    record->wcs = wcs;
    t.session().camera.lastImage = record;
}

std::vector<std::string> lastModelLine(const TempDir& data) {
    return lastModelFileLine(readAll(data / "INDI/model.csv"));
}

// The sync path: the mount is synced to each solved centre. The setting is
// made before the members below make the session.
struct SyncingObservatory : IndiFixture {
    SyncingObservatory() { settings.autoMap = AutoMapMode::Sync; }
};

// Arranges a connected mount and a solved image before each test. `syncAnswer` is passed by
// reference, so a test that assigns to it changes how the mount replies to the next sync.
class IndiAutoMapTest : public SyncingObservatory {
protected:
    void SetUp() override { arrangeSolvedImage(*this, syncAnswer); }
    PropertyState syncAnswer = PropertyState::Ok;
    indi::IndiTheSky sky = theSky();
};

// Record (the default) leaves the mount alone; sync syncs it. The model file
// says which.
TEST_F(IndiConnectTest, AutoMapSyncsTheMountOnlyWhenAskedToAndTheModelFileSaysSo) {
    struct Case {
        const char* name;
        AutoMapMode mode;
        std::vector<std::string> onCoordSet;  // the switches sent, in order
        std::size_t sent;                     // commands in all
        const char* synced;
    };
    // A sync takes three commands: the SYNC switch, the coordinates and the TRACK switch.
    // Recording sends none and leaves the last field empty.
    const Case cases[] = {
        {"record", AutoMapMode::Record, {}, 0, ""},
        {"sync", AutoMapMode::Sync, {"SYNC", "TRACK"}, 3, "1"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        FreshObservatory t;
        t.settings.autoMap = c.mode;
        const PropertyState answer = PropertyState::Ok;
        arrangeSolvedImage(t, answer);
        t.theSky().AutoMap();
        std::vector<std::string> switches;
        for (const SentCommand& command : t.link->sentTo("ON_COORD_SET")) switches.push_back(command.switchOn);
        EXPECT_EQ(switches, c.onCoordSet);
        // Counts everything sent since the start, so this also shows that arranging the image sent
        // no commands.
        EXPECT_EQ(t.link->sent.size(), c.sent);
        const std::vector<std::string> fields = lastModelLine(t.data);
        ASSERT_EQ(fields.size(), 13u);
        EXPECT_EQ(fields[12], c.synced);
        // The same offset is recorded either way: the solved centre of date.
        const SkyPosition jnow = j2000ToApparent({46.25, 39.5}, t.clock.time);
        EXPECT_NEAR(std::stod(fields[3]), jnow.raDeg / 15, 1e-9);
        EXPECT_NEAR(std::stod(fields[4]), jnow.decDeg, 1e-9);
        // The mount's own position before the sync. After it the mount reports the solved centre,
        // and the offset the model needs would be lost.
        EXPECT_EQ(fields[1] + "," + fields[2], "3,40");
    }
}

TEST_F(IndiAutoMapTest, SyncsTheMountToTheSolvedCentreInJNowAndRecordsThePoint) {
    sky.AutoMap();
    // The order matters: in INDI the ON_COORD_SET switch decides what a mount does with
    // coordinates. Without SYNC first it would move to them, and without TRACK afterwards later
    // coordinates would sync it again.
    ASSERT_EQ(link->sent.size(), 3u);
    EXPECT_EQ(link->sent[0].switchOn, "SYNC");
    EXPECT_EQ(link->sent[2].switchOn, "TRACK");
    const SkyPosition jnow = j2000ToApparent({46.25, 39.5}, clock.time);
    // INDI gives right ascension in hours, the conversion in degrees, hence the 15.
    EXPECT_NEAR(link->sent[1].number("RA"), jnow.raDeg / 15, 1e-9);
    EXPECT_NEAR(link->sent[1].number("DEC"), jnow.decDeg, 1e-9);
    // Makes sure the two checks above can tell the epochs apart; if the values were nearly equal,
    // sending J2000 would go unnoticed.
    EXPECT_GT(std::abs(jnow.raDeg - 46.25), 0.1);  // 26 years of precession: JNow is not J2000
    const std::string model = readAll(data / "INDI/model.csv");
    EXPECT_EQ(model.substr(0, model.find("\r\n")),
              "utc,mountRaHours,mountDecDeg,solvedRaHours,solvedDecDeg,image,"
              "latitudeDeg,longitudeDeg,lstHours,pierSide,mountAzDeg,mountAltDeg,synced");
    EXPECT_NE(model.find("\r\n2026-12-15T03:00:00,3,40,"), std::string::npos) << model;
    EXPECT_NE(model.find(",/images/MAP.00000007.FIT,"), std::string::npos);
}

// The site and sidereal time from the mount's GEOGRAPHIC_COORD at the moment
// of the point, Az/Alt of the position before the sync, and the pier side
// when the mount tells it.
TEST_F(IndiAutoMapTest, RecordsSiteSiderealTimeAzAltAndThePierSideTheMountTells) {
    struct Case {
        const char* name;
        std::vector<std::pair<std::string, bool>> pierSide;  // none: the mount has no TELESCOPE_PIER_SIDE
        const char* recorded;
    };
    // The case without the property has to come first, since a property stays defined on the link
    // for the cases after it. With neither switch on, the side is left empty and not guessed.
    const Case cases[] = {
        {"no pier side property", {}, ""},
        {"east of the pier", {{"PIER_WEST", false}, {"PIER_EAST", true}}, "east"},
        {"west of the pier", {{"PIER_WEST", true}, {"PIER_EAST", false}}, "west"},
        {"neither switch on", {{"PIER_WEST", false}, {"PIER_EAST", false}}, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        if (!c.pierSide.empty()) link->switches("Mount", "TELESCOPE_PIER_SIDE", PropertyState::Ok, c.pierSide);
        // Each sync leaves the mount at the solved centre; put it back.
        link->numbers("Mount", "EQUATORIAL_EOD_COORD", PropertyState::Ok, {{"RA", 3}, {"DEC", 40}});
        const UtcTime at = clock.time;
        // The same record serves all cases, so its start is moved to the current time; otherwise
        // each point would be as of the first.
        session().camera.lastImage->exposureStart = at;
        sky.AutoMap();
        const std::vector<std::string> fields = lastModelLine(data);
        ASSERT_EQ(fields.size(), 13u);
        // The expected values follow from the site the mount reports: latitude 50 and longitude
        // 10, which the fields below repeat. The mount's 3 h is 45 degrees.
        const Site site{50, 10, 100};
        const AzAlt azAlt = jnowToAzAlt({45, 40}, site, at);
        EXPECT_EQ(fields[0], utcText(at));
        EXPECT_EQ(fields[6], "50");
        EXPECT_EQ(fields[7], "10");
        EXPECT_NEAR(std::stod(fields[8]), localApparentSiderealDeg(site, at) / 15, 1e-9);
        EXPECT_EQ(fields[9], c.recorded);
        EXPECT_NEAR(std::stod(fields[10]), azAlt.azDeg, 1e-9);
        EXPECT_NEAR(std::stod(fields[11]), azAlt.altDeg, 1e-9);
        clock.time += std::chrono::minutes(30);  // the next point under a turned sky
    }
}

TEST_F(IndiAutoMapTest, ARefusedOrUnansweredSyncIsAnErrorAndRecordsNothing) {
    struct Case {
        PropertyState answer;
        std::int32_t error;
        double seconds;
    };
    // Alert is a refusal and fails at once. Idle makes the mount stay silent, so the error comes
    // when the sync wait has run out.
    for (const Case& c : {Case{PropertyState::Alert, indi::indierr::DeviceAlert, 0},
                          Case{PropertyState::Idle, indi::indierr::DeviceTimeout, indi::kSyncWaitSeconds}}) {
        syncAnswer = c.answer;
        const double start = elapsed();
        try {
            sky.AutoMap();
            ADD_FAILURE() << "mapped";
        } catch (const AutomationError& e) {
            EXPECT_EQ(e.number(), c.error) << e.description();
        }
        EXPECT_NEAR(elapsed() - start, c.seconds, 0.2);
        // TRACK must be sent even after a failed sync. Left on SYNC, the mount would take the next
        // target as its own position and not move there.
        EXPECT_EQ(link->sent.back().switchOn, "TRACK");
    }
    // Checked after both cases: the file is not even created, so a failed sync leaves no header
    // line either.
    EXPECT_FALSE(std::filesystem::exists(data / "INDI/model.csv"));
}

TEST_F(IndiAutoMapTest, WithoutASolvedImageAutoMapSendsNothing) {
    // Removes the solution from the session's image and leaves the image in place. `AutoMap` has
    // to notice this before its first command, since the SYNC switch alone would already change
    // how the mount takes coordinates.
    session().camera.lastImage->wcs.reset();
    EXPECT_THROW(sky.AutoMap(), AutomationError);
    EXPECT_TRUE(link->sent.empty());
}

// Whether the dome is done follows from the state of its position property, not from comparing
// azimuths. The position can be read while it is still turning, here 120, and `GetAzEl` is called
// again before the new value is read from `dAz`.
TEST_F(IndiConnectTest, TheDomeIsCompleteWhenItsPositionIsNotBusy) {
    indi::IndiDome d = dome();
    d.Connect();
    EXPECT_EQ(d.IsSlewComplete(), 1);
    link->numbers("Dome", "ABS_DOME_POSITION", PropertyState::Busy, {{"DOME_ABSOLUTE_POSITION", 120}});
    EXPECT_EQ(d.IsSlewComplete(), 0);
    d.GetAzEl();
    EXPECT_EQ(d.dAz(), 120);
    link->numbers("Dome", "ABS_DOME_POSITION", PropertyState::Ok, {{"DOME_ABSOLUTE_POSITION", 131.5}});
    EXPECT_EQ(d.IsSlewComplete(), 1);
    d.GetAzEl();
    EXPECT_EQ(d.dAz(), 131.5);
}

}  // namespace
}  // namespace vantrel::test
