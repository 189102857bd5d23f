#include "sim/SimFixture.h"
#include "sim/SimObservatory.h"
#include "sim/SimSky.h"

namespace vantrel::test {
namespace {

using SimMountTest = SimFixture;

// Julian date of a time point, by the plain Unix-epoch count (UTC).
double julianDate(std::chrono::system_clock::time_point when) {
    return 2440587.5 + std::chrono::duration<double>(when.time_since_epoch()).count() / 86400.0;
}

struct SlewCase {
    double fromAz, fromAlt, toAz, toAlt;
    double seconds;  // at slewRate 4
};

class SimSlewTimeTest : public SimFixture, public ::testing::WithParamInterface<SlewCase> {};

TEST_P(SimSlewTimeTest, TakesTheLongerAxisOverTheSlewRate) {
    const SlewCase& c = GetParam();
    auto t = telescope();
    slewAndWait(*t, c.fromAz, c.fromAlt);
    t->Asynchronous(1);
    t->SlewToAzAlt(c.toAz, c.toAlt, "");
    advance(c.seconds - 0.05);
    EXPECT_EQ(t->IsSlewComplete(), 0);
    advance(0.1);
    EXPECT_NE(t->IsSlewComplete(), 0);
    EXPECT_EQ(t->GetLastSlewError(), 0);
}

INSTANTIATE_TEST_SUITE_P(Sim, SimSlewTimeTest,
                         ::testing::Values(SlewCase{180, 30, 270, 60, 22.5},  // azimuth is the longer axis
                                           SlewCase{180, 30, 190, 70, 10},    // altitude is the longer axis
                                           SlewCase{350, 40, 10, 40, 5},      // through north, the shorter way
                                           SlewCase{10, 40, 300, 40, 17.5}));

TEST_F(SimMountTest, EachAxisMovesAtTheSlewRateUntilItArrives) {
    auto t = telescope();
    t->Asynchronous(1);
    t->SlewToAzAlt(270, 60, "");  // from the park position 180 / 30
    advance(10);
    t->GetAzAlt();
    EXPECT_NEAR(t->dAz(), 220, 1e-6);
    EXPECT_NEAR(t->dAlt(), 60, 1e-6);  // altitude arrived after 7.5 s
    advance(12.5);
    t->GetAzAlt();
    EXPECT_NEAR(t->dAz(), 270, 1e-6);
    EXPECT_NEAR(t->dAlt(), 60, 1e-6);
}

TEST_F(SimMountTest, SynchronousSlewReturnsOnArrival) {
    auto t = telescope();
    double before = world().clock().seconds();
    t->Asynchronous(0);
    t->SlewToAzAlt(270, 60, "");
    EXPECT_NEAR(world().clock().seconds() - before, 22.5, 1e-6);
    EXPECT_NE(t->IsSlewComplete(), 0);
    t->GetAzAlt();
    EXPECT_NEAR(t->dAz(), 270, 1e-6);
    EXPECT_NEAR(t->dAlt(), 60, 1e-6);
}

TEST_F(SimMountTest, TimeScaleRunsSimulatedTimeFaster) {
    setting("timeScale", "20");
    auto t = telescope();
    t->Asynchronous(1);
    t->SlewToAzAlt(270, 60, "");  // 22.5 simulated seconds
    advance(1.1);
    EXPECT_EQ(t->IsSlewComplete(), 0);
    advance(0.1);
    EXPECT_NE(t->IsSlewComplete(), 0);
}

TEST_F(SimMountTest, AbortStopsWhereTheMountIsWithCode212) {
    auto t = telescope();
    t->Asynchronous(1);
    t->SlewToAzAlt(270, 30, "");
    advance(5);
    t->Abort();
    EXPECT_NE(t->IsSlewComplete(), 0);
    EXPECT_EQ(t->GetLastSlewError(), 212);
    t->GetAzAlt();
    EXPECT_NEAR(t->dAz(), 200, 0.01);
    EXPECT_NEAR(t->dAlt(), 30, 0.01);
    // A new slew clears the error.
    t->SlewToAzAlt(200, 40, "");
    EXPECT_EQ(t->GetLastSlewError(), 0);
}

TEST_F(SimMountTest, BelowMinAltitudeIsRefusedWithCode5) {
    setting("minAltitude", "15");
    auto t = telescope();
    slewAndWait(*t, 200, 40);
    t->Asynchronous(1);
    t->SlewToAzAlt(100, 14.9, "");
    EXPECT_NE(t->IsSlewComplete(), 0);
    EXPECT_EQ(t->GetLastSlewError(), 5);
    t->GetAzAlt();
    EXPECT_NEAR(t->dAz(), 200, 0.01);  // the slew never started
    t->SlewToAzAlt(100, 15, "");
    EXPECT_EQ(t->GetLastSlewError(), 0);
}

TEST_F(SimMountTest, MembersNeedConnect) {
    auto t = backend().createTelescope(progids::Tele5);
    std::string description;
    EXPECT_EQ(errorNumber([&] { t->GetAzAlt(); }, &description), sim::simerr::NotConnected);
    EXPECT_NE(description.find("Connect"), std::string::npos);
    t->Connect();
    t->GetAzAlt();
    t->Disconnect();
    EXPECT_EQ(errorNumber([&] { t->SlewToAzAlt(10, 40, ""); }), sim::simerr::NotConnected);
    EXPECT_EQ(t->progId(), progids::Tele5);
}

TEST_F(SimMountTest, ParkGoesToTheParkPositionAndStops) {
    setting("parkAz", "90");
    setting("parkAlt", "10");
    auto t = telescope();
    slewAndWait(*t, 180, 50);
    t->Asynchronous(1);
    t->Park();
    EXPECT_EQ(t->IsSlewComplete(), 0);  // asynchronous, as set
    advance(40);
    advance(3600);  // parked: no tracking
    t->GetAzAlt();
    EXPECT_NEAR(t->dAz(), 90, 1e-9);
    EXPECT_NEAR(t->dAlt(), 10, 1e-9);
}

TEST_F(SimMountTest, MeridianReadsTheLocalSiderealTime) {
    // Independent check: GMST = 18.697374558 h + 24.06570982441908 h per day since J2000.
    struct Site {
        double longitude;
    };
    for (Site site : {Site{0}, Site{15}, Site{-75.25}}) {
        setting("longitude", std::to_string(site.longitude));
        auto backend = std::make_unique<sim::SimBackend>(store, clock, dataFolder(), nullptr);
        auto t = backend->createTelescope(progids::Tele6);
        t->Connect();
        t->Asynchronous(0);
        t->SlewToAzAlt(180, 45, "");
        t->GetRaDec();
        double d = julianDate(backend->observatory().clock().now()) - 2451545.0;
        double lst = std::fmod(18.697374558 + 24.06570982441908 * d + site.longitude / 15.0, 24.0);
        if (lst < 0) lst += 24;
        EXPECT_NEAR(t->dRA(), lst, 0.2 / 3600) << site.longitude;  // within 0.2 s of time
        EXPECT_NEAR(t->dDec(), 51.48 - 45, 1e-9);
    }
}

TEST_F(SimMountTest, TracksTheSkyAfterArrival) {
    auto t = telescope();
    slewAndWait(*t, 120, 50);
    t->GetRaDec();
    double ra = t->dRA(), dec = t->dDec();
    advance(1800);
    t->GetRaDec();
    EXPECT_NEAR(t->dRA(), ra, 1e-9);
    EXPECT_NEAR(t->dDec(), dec, 1e-9);
    t->GetAzAlt();
    EXPECT_GT(t->dAz(), 125);  // rising in the east, moving south
    EXPECT_GT(t->dAlt(), 50);
}

// --- scripted faults

TEST_F(SimMountTest, ScriptedErrorFiresOnExactlyTheNthCallAcrossObjects) {
    setting("faults", "Telescope.GetAzAlt@3=0x80040005; Telescope.dAz=-7");
    auto first = telescope();
    first->GetAzAlt();
    auto second = telescope();
    second->GetAzAlt();
    std::string description;
    EXPECT_EQ(errorNumber([&] { second->GetAzAlt(); }, &description), static_cast<std::int32_t>(0x80040005u));
    EXPECT_NE(description.find("GetAzAlt"), std::string::npos);
    EXPECT_EQ(errorNumber([&] { second->GetAzAlt(); }), 0);
    EXPECT_EQ(errorNumber([&] { second->dAz(); }), -7);
    EXPECT_EQ(errorNumber([&] { second->dAz(); }), -7);
    EXPECT_EQ(errorNumber([&] { second->dAlt(); }), 0);
}

TEST_F(SimMountTest, ScriptedSlewErrorEndsTheNthSlewOnArrival) {
    setting("faults", "Telescope.SlewError@2=17");
    auto t = telescope();
    slewAndWait(*t, 200, 40);
    EXPECT_EQ(t->GetLastSlewError(), 0);
    t->Asynchronous(1);
    t->SlewToAzAlt(220, 40, "");
    EXPECT_EQ(t->GetLastSlewError(), 0);  // still on its way
    advance(5.1);
    EXPECT_NE(t->IsSlewComplete(), 0);
    EXPECT_EQ(t->GetLastSlewError(), 17);
    t->GetAzAlt();
    EXPECT_NEAR(t->dAz(), 220, 0.01);  // arrived, then tracked for 0.1 s
    slewAndWait(*t, 230, 40);
    EXPECT_EQ(t->GetLastSlewError(), 0);
}

TEST_F(SimMountTest, StalledSlewNeverCompletesUntilAbort) {
    setting("faults", "Telescope.Stall@2");
    auto t = telescope();
    slewAndWait(*t, 200, 40);
    t->Asynchronous(1);
    t->SlewToAzAlt(240, 40, "");
    advance(1e6);
    EXPECT_EQ(t->IsSlewComplete(), 0);
    t->Abort();
    EXPECT_NE(t->IsSlewComplete(), 0);
    EXPECT_EQ(t->GetLastSlewError(), 212);
    t->GetAzAlt();
    EXPECT_NEAR(t->dAz(), 220, 1e-6);  // stuck halfway
}

TEST_F(SimMountTest, StalledSynchronousSlewStillReturns) {
    setting("faults", "Telescope.Stall@1");
    auto t = telescope();
    t->Asynchronous(0);
    t->SlewToAzAlt(200, 40, "");
    EXPECT_EQ(t->IsSlewComplete(), 0);
}

// A clock that has moved on at every read, as on a loaded machine that is
// held up between two reads of the same moment.
class LaggingClock final : public Clock {
public:
    std::chrono::system_clock::time_point now() const override {
        time += std::chrono::milliseconds(50);
        return time;
    }

private:
    mutable std::chrono::system_clock::time_point time = std::chrono::sys_days{std::chrono::year{2026} / 3 / 20};
};

// What the mount reports and where it really points, both at one simulated
// moment, are figured with that moment's sidereal time, however long the
// machine took between their steps: the RA of a tracking mount stays put and
// gives back the hour angle of its Az/Alt.
TEST(SimMountLagTest, ReadingsOfOneMomentAgreeHoweverLongTheMachineTakes) {
    const LaggingClock clock;
    sim::SimConfig config;
    config.noise = 0;
    config.terms = {};
    const TempDir data;
    sim::SimObservatory world(config, sim::FaultScript{}, clock, data.path());
    world.slewTo(200, 45);
    const double t = world.clock().seconds();
    const sim::MountReading first = world.mountReadingAt(t), again = world.mountReadingAt(t);
    EXPECT_DOUBLE_EQ(again.raHours, first.raHours);
    double haDeg = 0, decDeg = 0;
    sim::azAltToHaDec(first.azDeg, first.altDeg, config.latitude, haDeg, decDeg);
    const double lstDeg = sim::localSiderealDeg(world.clock().at(t), config.longitude);
    EXPECT_NEAR(sim::normalizeHaDeg(lstDeg - first.raHours * 15 - haDeg) * 3600, 0, 1e-6);
    EXPECT_NEAR(decDeg, first.decDeg, 1e-9);
    const sim::TruePointing truth = world.truePointingAt(t);
    EXPECT_DOUBLE_EQ(world.truePointingAt(t).raHours, truth.raHours);
    EXPECT_NEAR(separationArcsec(truth.raHours, truth.decDeg, first.raHours, first.decDeg), 0, 1e-6)
        << "no terms and no noise: the optics are where the mount says";
}

}  // namespace
}  // namespace vantrel::test
