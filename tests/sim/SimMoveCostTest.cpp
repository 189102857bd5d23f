// What moves cost in the simulator: a German mount's pier flip and a dome
// that turns only when the telescope would leave its slit.
#include "sim/SimFixture.h"

namespace vantrel::test {
namespace {

struct FlipCase {
    const char* mountType;
    const char* flipSeconds;  // nullptr: the default
    double toAz;
    double seconds;  // from the park position 180 / 30 to toAz / 40
};

class SimFlipTime : public SimFixture, public ::testing::WithParamInterface<FlipCase> {};

// Parked at azimuth 180 the mount is on the west side of the meridian.
TEST_P(SimFlipTime, AChangeOfPierSideAddsTheFlipTime) {
    const FlipCase& c = GetParam();
    setting("mountType", c.mountType);
    if (c.flipSeconds) setting("flipSeconds", c.flipSeconds);
    auto t = telescope();
    const double before = world().clock().seconds();
    slewAndWait(*t, c.toAz, 40);
    EXPECT_NEAR(world().clock().seconds() - before, c.seconds, 1e-6);
}

INSTANTIATE_TEST_SUITE_P(Sim, SimFlipTime,
                         ::testing::Values(FlipCase{"gem", nullptr, 140, 70},  // 10 s slew + 60 s flip
                                           FlipCase{"gem", "25", 140, 35},
                                           FlipCase{"gem", nullptr, 220, 10},   // same side: no flip
                                           FlipCase{"fork", nullptr, 140, 10},  // a fork mount never flips
                                           FlipCase{"fork", "25", 140, 10}));

using SimPierSide = SimFixture;
using SimSlitEdge = SimFixture;

TEST_F(SimPierSide, IsReportedForAGermanMount) {
    setting("mountType", "gem");
    auto t = telescope();
    EXPECT_EQ(backend().positions().pierSide, DevicePositions::PierSide::East);
    slewAndWait(*t, 140, 40);
    EXPECT_EQ(backend().positions().pierSide, DevicePositions::PierSide::West);
    // Back on the west of the meridian, flipped again.
    slewAndWait(*t, 200, 40);
    EXPECT_EQ(backend().positions().pierSide, DevicePositions::PierSide::East);
}

TEST_F(SimPierSide, ForkMountReportsNone) {
    auto t = telescope();
    slewAndWait(*t, 140, 40);
    EXPECT_FALSE(backend().positions().pierSide.has_value());
}

struct SlitCase {
    const char* slitWidth;
    double toAz;
    double domeAz;  // where the dome is once everything has stopped
};

class SimSlit : public SimFixture, public ::testing::WithParamInterface<SlitCase> {};

TEST_P(SimSlit, DomeTurnsOnlyWhenTheTelescopeWouldLeaveTheSlit) {
    const SlitCase& c = GetParam();
    setting("slitWidth", c.slitWidth);
    auto t = telescope();
    auto d = dome();
    slewAndWait(*t, c.toAz, 40);
    advance(200);
    EXPECT_NE(d->IsSlewComplete(), 0);
    d->GetAzEl();
    EXPECT_NEAR(d->dAz(), c.domeAz, 1e-9);
}

INSTANTIATE_TEST_SUITE_P(Sim, SimSlit,
                         ::testing::Values(SlitCase{"0", 185, 185},     // follows every slew
                                           SlitCase{"15", 185, 180},    // still inside the slit
                                           SlitCase{"15", 187.5, 180},  // on its edge
                                           SlitCase{"15", 172, 172},    // past the edge: centred again
                                           SlitCase{"15", 300, 300}));

TEST_F(SimSlitEdge, DomeInsideTheSlitIsCompleteAtOnce) {
    setting("slitWidth", "15");
    auto t = telescope();
    auto d = dome();
    t->Asynchronous(1);
    t->SlewToAzAlt(185, 40, "");
    EXPECT_NE(d->IsSlewComplete(), 0);
}

}  // namespace
}  // namespace vantrel::test
