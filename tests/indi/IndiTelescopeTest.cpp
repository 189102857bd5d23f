#include "indi/IndiErrors.h"
#include "indi/MountSky.h"
#include "platform/AutomationError.h"
#include "platform/AutomationErrors.h"
#include "support/IndiFixture.h"

#include <gtest/gtest.h>

namespace vantrel::test {
namespace {

class IndiTelescopeTest : public IndiFixture {
public:
    // The mount moves to the coordinates sent, as `behaviour` says.
    enum class Mount { BusyThenOk, BusyAndOkAtOnce, BusyThenAlert, Silent, AlreadyThere };

protected:
    void script(Mount behaviour) {
        answers["EQUATORIAL_EOD_COORD"] = [this, behaviour](const SentCommand& c) {
            const double ra = c.number("RA"), dec = c.number("DEC");
            auto at = [this, ra, dec](PropertyState state) {
                link->numbers("Mount", "EQUATORIAL_EOD_COORD", state, {{"RA", ra}, {"DEC", dec}});
            };
            switch (behaviour) {
                case Mount::BusyThenOk:
                    link->numbers("Mount", "EQUATORIAL_EOD_COORD", PropertyState::Busy, {{"RA", 3}, {"DEC", 40}});
                    later(3, [at] { at(PropertyState::Ok); });
                    break;
                case Mount::BusyAndOkAtOnce:
                    link->numbers("Mount", "EQUATORIAL_EOD_COORD", PropertyState::Busy, {{"RA", 3}, {"DEC", 40}});
                    at(PropertyState::Ok);
                    break;
                case Mount::BusyThenAlert:
                    link->numbers("Mount", "EQUATORIAL_EOD_COORD", PropertyState::Busy, {{"RA", 3}, {"DEC", 40}});
                    later(1, [this] {
                        link->numbers("Mount", "EQUATORIAL_EOD_COORD", PropertyState::Alert,
                                      {{"RA", 3.1}, {"DEC", 41}});
                    });
                    break;
                case Mount::Silent:
                    break;
                case Mount::AlreadyThere:
                    at(PropertyState::Ok);
                    break;
            }
        };
    }

    // A connected telescope that has been sent an asynchronous slew.
    indi::IndiTelescope slewing(Mount behaviour, double az, double alt) {
        script(behaviour);
        indi::IndiTelescope tele = telescope();
        tele.Connect();
        tele.Asynchronous(1);
        tele.SlewToAzAlt(az, alt, "");
        return tele;
    }

    // Polls as the program does; the seconds the slew took.
    double slewFor(indi::IndiTelescope& tele) {
        const double start = elapsed();
        for (int i = 0; i < 1000 && tele.IsSlewComplete() == 0; ++i) events.waitForEvents();
        return elapsed() - start;
    }
};

struct SlewCase {
    const char* name;
    IndiTelescopeTest::Mount behaviour;
    std::int32_t error;
    double atLeast, atMost;  // seconds until IsSlewComplete
};

class IndiSlewOutcomeTest : public IndiTelescopeTest, public ::testing::WithParamInterface<SlewCase> {};

TEST_P(IndiSlewOutcomeTest, EachWayAMountAnswersASlewGivesItsLastSlewError) {
    const SlewCase& c = GetParam();
    indi::IndiTelescope tele = slewing(c.behaviour, 120, 45);
    const double took = slewFor(tele);
    EXPECT_GE(took, c.atLeast);
    EXPECT_LE(took, c.atMost);
    EXPECT_EQ(tele.GetLastSlewError(), c.error);
}

INSTANTIATE_TEST_SUITE_P(
    Answers, IndiSlewOutcomeTest,
    ::testing::Values(SlewCase{"busy, then ok 3 s later", IndiTelescopeTest::Mount::BusyThenOk, 0, 2.9, 3.2},
                      SlewCase{"busy and ok between two looks", IndiTelescopeTest::Mount::BusyAndOkAtOnce, 0, 0, 0},
                      SlewCase{"at the target: ok without busy", IndiTelescopeTest::Mount::AlreadyThere, 0, 0, 0},
                      SlewCase{"alert", IndiTelescopeTest::Mount::BusyThenAlert, indi::kSlewAlert, 0.9, 1.2},
                      SlewCase{"never busy: parked or refused", IndiTelescopeTest::Mount::Silent, indi::kSlewNotStarted,
                               4.9, 5.2}),
    [](const auto& info) { return "Case" + std::to_string(info.index); });

TEST_F(IndiTelescopeTest, ASlewSendsTrackThenTheJNowOfTheAltAzForTheMountsSiteAndTime) {
    script(Mount::BusyAndOkAtOnce);
    indi::IndiTelescope tele = telescope();
    tele.Connect();
    tele.Asynchronous(1);
    tele.SlewToAzAlt(250.5, 33.25, "");
    ASSERT_EQ(link->sent.size(), 2u);
    EXPECT_EQ(link->sent[0].property, "ON_COORD_SET");
    EXPECT_EQ(link->sent[0].switchOn, "TRACK");
    EXPECT_EQ(link->sent[1].property, "EQUATORIAL_EOD_COORD");
    // Turned back to the horizon at the site the mount reported, it is the target.
    AzAlt back =
        jnowToAzAlt({link->sent[1].number("RA") * 15, link->sent[1].number("DEC")}, Site{50, 10, 100}, clock.time);
    EXPECT_NEAR(back.azDeg, 250.5, 1e-6);
    EXPECT_NEAR(back.altDeg, 33.25, 1e-6);

    // And the mount, now there, reads back the same horizon position.
    ASSERT_EQ(tele.IsSlewComplete(), 1);
    tele.GetAzAlt();
    EXPECT_NEAR(tele.dAz(), 250.5, 1e-6);
    EXPECT_NEAR(tele.dAlt(), 33.25, 1e-6);
    tele.GetRaDec();
    EXPECT_DOUBLE_EQ(tele.dRA(), link->sent[1].number("RA"));
}

TEST_F(IndiTelescopeTest, AbortDuringASlewGives212AndTellsTheMount) {
    script(Mount::BusyThenOk);
    indi::IndiTelescope tele = telescope();
    tele.Connect();
    tele.Asynchronous(1);
    tele.SlewToAzAlt(120, 45, "");
    events.waitForEvents();
    EXPECT_EQ(tele.IsSlewComplete(), 0);
    tele.Abort();
    EXPECT_EQ(tele.IsSlewComplete(), 1);
    EXPECT_EQ(tele.GetLastSlewError(), errnum::SlewAborted);
    EXPECT_EQ(link->sentTo("TELESCOPE_ABORT_MOTION").size(), 1u);
}

TEST_F(IndiTelescopeTest, ASynchronousSlewReturnsWhenDoneAndStopAbortsIt) {
    script(Mount::BusyThenOk);
    indi::IndiTelescope tele = telescope();
    tele.Connect();
    tele.Asynchronous(0);
    tele.SlewToAzAlt(120, 45, "");
    EXPECT_NEAR(elapsed(), 3, 0.2);
    EXPECT_EQ(tele.GetLastSlewError(), 0);

    later(1, [this] { stop = true; });
    tele.SlewToAzAlt(200, 45, "");
    EXPECT_NEAR(elapsed(), 4, 0.2);
    EXPECT_EQ(tele.GetLastSlewError(), errnum::SlewAborted);
    EXPECT_EQ(link->sentTo("TELESCOPE_ABORT_MOTION").size(), 1u);
}

TEST_F(IndiTelescopeTest, ParkWatchesTheParkSwitch) {
    answers["TELESCOPE_PARK"] = [this](const SentCommand&) {
        link->switches("Mount", "TELESCOPE_PARK", PropertyState::Busy, {{"PARK", false}, {"UNPARK", true}});
        later(20, [this] {
            link->switches("Mount", "TELESCOPE_PARK", PropertyState::Ok, {{"PARK", true}, {"UNPARK", false}});
        });
    };
    indi::IndiTelescope tele = telescope();
    tele.Connect();
    tele.Asynchronous(1);
    tele.Park();
    EXPECT_EQ(link->sentTo("TELESCOPE_PARK").at(0).switchOn, "PARK");
    EXPECT_NEAR(slewFor(tele), 20, 0.2);
    EXPECT_EQ(tele.GetLastSlewError(), 0);
}

TEST_F(IndiTelescopeTest, MembersBeforeConnectOrAfterTheServerIsLostAreRefused) {
    indi::IndiTelescope tele = telescope();
    try {
        tele.GetRaDec();
        FAIL() << "GetRaDec before Connect";
    } catch (const AutomationError& e) {
        EXPECT_EQ(e.number(), indi::indierr::NotConnected);
        EXPECT_EQ(e.description(), "GetRaDec: the INDI telescope is not connected; call Connect first.");
    }
    tele.Connect();
    tele.GetRaDec();
    EXPECT_DOUBLE_EQ(tele.dRA(), 3);
    link->lose();
    EXPECT_THROW(tele.GetRaDec(), AutomationError);
    // Connect makes a new connection and waits for the properties again.
    mountRa = 4;
    tele.Connect();
    EXPECT_EQ(link->connects, 2);
    tele.GetRaDec();
    EXPECT_DOUBLE_EQ(tele.dRA(), 4);
}

// After a lost connection the refusal tells what happened, until Connect
// connects again; the number stays that of a connection missing.
struct LostCase {
    const char* name;
    const char* removedDevice;  // none: the server connection itself ends
    const char* says;
};
void PrintTo(const LostCase& c, std::ostream* os) { *os << c.name; }

class IndiLostConnectionTest : public IndiTelescopeTest, public ::testing::WithParamInterface<LostCase> {};

TEST_P(IndiLostConnectionTest, TheNextRefusalSaysTheConnectionWasLost) {
    const LostCase& c = GetParam();
    indi::IndiTelescope tele = telescope();
    tele.Connect();
    tele.GetRaDec();
    if (c.removedDevice) {
        link->updates().post(indi::PropertyRemoved{c.removedDevice, ""});
    } else {
        link->lose();
    }
    for (const char* member : {"GetRaDec", "IsSlewComplete"}) {
        try {
            if (std::string(member) == "GetRaDec") {
                tele.GetRaDec();
            } else {
                tele.IsSlewComplete();
            }
            FAIL() << member << " after the loss";
        } catch (const AutomationError& e) {
            EXPECT_EQ(e.number(), indi::indierr::NotConnected);
            EXPECT_EQ(e.description(), std::string(member) + ": " + c.says + "; call Connect to connect again.");
        }
    }
    tele.Connect();
    tele.GetRaDec();
    tele.Disconnect();
    try {
        tele.GetRaDec();
        FAIL() << "GetRaDec after Disconnect";
    } catch (const AutomationError& e) {
        EXPECT_EQ(e.description(), "GetRaDec: the INDI telescope is not connected; call Connect first.")
            << "a connection made again is no longer the one lost";
    }
}

INSTANTIATE_TEST_SUITE_P(
    Losses, IndiLostConnectionTest,
    ::testing::Values(LostCase{"Server", nullptr, "the connection to the INDI server at 127.0.0.1:7624 was lost"},
                      LostCase{"MountDriver", "Mount",
                               "the connection to the INDI server at 127.0.0.1:7624 was lost when it removed device "
                               "\"Mount\" (its driver ended)"},
                      LostCase{"CameraDriver", "Cam",
                               "the connection to the INDI server at 127.0.0.1:7624 was lost when it removed device "
                               "\"Cam\" (its driver ended)"}),
    [](const ::testing::TestParamInfo<LostCase>& info) { return std::string(info.param.name); });

// The server removes a device when its driver ends (and may start the driver
// again): a slew in progress will not finish, and Connect starts afresh.
TEST_F(IndiTelescopeTest, TheMountRemovedByTheServerIsALostConnectionAndOtherDevicesAreNot) {
    indi::IndiTelescope tele = slewing(Mount::Silent, 120, 45);
    link->updates().post(indi::PropertyRemoved{"Focuser", ""});
    EXPECT_EQ(tele.IsSlewComplete(), 0) << "a device the settings do not name changes nothing";
    link->updates().post(indi::PropertyRemoved{"Mount", ""});
    try {
        tele.IsSlewComplete();
        FAIL() << "the slew was taken as complete";
    } catch (const AutomationError& e) {
        EXPECT_EQ(e.number(), indi::indierr::NotConnected) << e.description();
    }
    mountRa = 4;
    tele.Connect();
    EXPECT_EQ(link->connects, 2);
    tele.GetRaDec();
    EXPECT_DOUBLE_EQ(tele.dRA(), 4);
}

}  // namespace
}  // namespace vantrel::test
