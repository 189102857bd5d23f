// The visiting order's time estimate and the order it makes shortest.
#include "run/VisitOrder.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <numeric>
#include <random>

namespace vantrel {
namespace {

// With one altitude for all places, moves between them differ in azimuth alone, so the expected
// orders can be worked out by hand.
std::vector<SkyPlace> atAltitude45(const std::vector<double>& azimuths) {
    std::vector<SkyPlace> places;
    for (double az : azimuths) places.push_back({az, 45});
    return places;
}

// Counts the changes of meridian side along the order. It begins at the mount's own azimuth, so a
// flip on the way to the first place counts too.
int flipsOf(const MountPlace& start, const std::vector<SkyPlace>& places, const std::vector<int>& order) {
    int flips = 0;
    double az = start.at.az;
    for (int index : order) {
        flips += westOfMeridian(az) != westOfMeridian(places[static_cast<std::size_t>(index)].az);
        az = places[static_cast<std::size_t>(index)].az;
    }
    return flips;
}

struct SideCase {
    double az;
    bool west;
};

class MeridianSide : public ::testing::TestWithParam<SideCase> {};

TEST_P(MeridianSide, HourAngleZeroOrMoreIsWest) { EXPECT_EQ(westOfMeridian(GetParam().az), GetParam().west); }

// Both meridian azimuths, 0 and 180, belong to the west. Values outside 0 to 360 are wrapped
// first: -90 is 270 and so west, 450 is 90 and so east.
INSTANTIATE_TEST_SUITE_P(VisitOrder, MeridianSide,
                         ::testing::Values(SideCase{0, true}, SideCase{1, false}, SideCase{90, false},
                                           SideCase{179.9, false}, SideCase{180, true}, SideCase{270, true},
                                           SideCase{359.9, true}, SideCase{-90, true}, SideCase{450, false}));

struct MoveCase {
    const char* what;
    MotionRates rates;
    MountPlace from;
    SkyPlace to;
    double seconds;
    // Where the dome stands after the move, which is not the target when the slit already covers
    // it.
    double domeAfter;
};

class MoveEstimate : public ::testing::TestWithParam<MoveCase> {};

TEST_P(MoveEstimate, SecondsAndWhereTheDomeEnds) {
    const MoveCase& c = GetParam();
    // A copy, because moveSeconds moves the place it is given on to the target, and the parameter
    // must stay as it was.
    MountPlace place = c.from;
    EXPECT_NEAR(moveSeconds(c.rates, place, c.to), c.seconds, 1e-9) << c.what;
    EXPECT_DOUBLE_EQ(place.domeAz, c.domeAfter) << c.what;
    EXPECT_DOUBLE_EQ(place.at.az, c.to.az) << c.what;
}

// Differs from the default rates in the mount type alone, so any extra time comes from the flip.
MotionRates german() {
    MotionRates r;
    r.germanMount = true;
    return r;
}
// With a slit of 0 the dome has to follow even a small move. A wider one lets it stand still for a
// while.
MotionRates domeWait(double slit) {
    MotionRates r;
    r.waitForDome = true;
    r.slitWidth = slit;
    return r;
}

// The mount does 4 degrees a second and the slower axis decides: 50 in altitude takes 12.5,
// against 10 for 40 in azimuth. From 350 to 10 is 20 degrees through north, so 5 seconds. A German
// flip adds 60, making 65. The dome does 3 a second, so 60 degrees takes 20 when it is waited for
// and the mount's 15 when it is not. A move of 7 stays inside a slit of 15 and leaves the dome at
// 100.
INSTANTIATE_TEST_SUITE_P(
    VisitOrder, MoveEstimate,
    ::testing::Values(MoveCase{"longer axis", {}, {{100, 30}, 100}, {140, 80}, 12.5, 140},
                      MoveCase{"through north", {}, {{350, 40}, 350}, {10, 40}, 5, 10},
                      MoveCase{"fork across the meridian", {}, {{170, 40}, 170}, {190, 40}, 5, 190},
                      MoveCase{"german across the meridian", german(), {{170, 40}, 170}, {190, 40}, 65, 190},
                      MoveCase{"german on one side", german(), {{190, 40}, 190}, {230, 40}, 10, 230},
                      MoveCase{"dome slower than the mount", domeWait(0), {{100, 40}, 100}, {160, 40}, 20, 160},
                      MoveCase{"inside the slit", domeWait(15), {{100, 40}, 100}, {107, 40}, 1.75, 100},
                      MoveCase{"leaving the slit", domeWait(15), {{100, 40}, 100}, {130, 40}, 10, 130},
                      MoveCase{"dome not waited for", {}, {{100, 40}, 100}, {160, 40}, 15, 160}),
    [](const ::testing::TestParamInfo<MoveCase>& info) {
        // GoogleTest does not accept spaces in the name of a parameterized test.
        std::string name = info.param.what;
        std::replace(name.begin(), name.end(), ' ', '_');
        return name;
    });

TEST(VisitOrder, SweepsAwayFromTheMountOnOneSide) {
    // Parked at 180: 160, 130, 100, 70 in turn.
    const std::vector<SkyPlace> places = atAltitude45({100, 160, 130, 70});
    // The result holds indexes into the list, not azimuths: 1 is 160, 2 is 130, 0 is 100 and 3 is
    // 70.
    EXPECT_EQ(shortestOrder({}, {{180, 30}, 180}, places), (std::vector<int>{1, 2, 0, 3}));
}

TEST(VisitOrder, GermanMountFinishesItsSideBeforeTheOneFlip) {
    // On the west side at 180: 200 and 210 first, then one flip to 160 and 150.
    const std::vector<SkyPlace> places = atAltitude45({150, 210, 160, 200});
    const MountPlace start{{180, 30}, 180};
    const std::vector<int> order = shortestOrder(german(), start, places);
    // Both 160 and 200 lie 20 degrees from the start, but the flip makes 160 far dearer, so the
    // west side is finished first.
    EXPECT_EQ(order, (std::vector<int>{3, 1, 2, 0}));
    EXPECT_EQ(flipsOf(start, places, order), 1);
}

TEST(VisitOrder, KeepsTheListWhenItIsAlreadyShortest) {
    const std::vector<SkyPlace> places = atAltitude45({190, 200, 210, 220});
    EXPECT_EQ(shortestOrder(german(), {{180, 45}, 180}, places), (std::vector<int>{0, 1, 2, 3}));
    // An empty list gives an empty order, and a single place gives the order {0}.
    EXPECT_TRUE(shortestOrder({}, {}, {}).empty());
    EXPECT_EQ(shortestOrder({}, {}, atAltitude45({42})), (std::vector<int>{0}));
}

// Shuffled skies on every kind of observatory: a permutation, at most one
// flip, and never an estimate above the list's own.
TEST(VisitOrder, ShuffledListsGetAFasterOrderOfTheSamePoints) {
    // A fixed seed repeats the same places on each run, so a failure can be reproduced. The
    // generator carries on through the loop, giving each kind of observatory its own sky.
    std::mt19937 random(7);
    std::uniform_real_distribution<double> az(0, 360), alt(20, 85);
    for (const MotionRates& rates : {MotionRates{}, german(), domeWait(0), domeWait(15)}) {
        std::vector<SkyPlace> places;
        // Braces evaluate from left to right, so azimuth is always drawn before altitude.
        for (int i = 0; i < 60; ++i) places.push_back({az(random), alt(random)});
        const MountPlace start{{180, 30}, 180};
        std::vector<int> order = shortestOrder(rates, start, places);
        std::vector<int> listOrder(places.size());
        std::iota(listOrder.begin(), listOrder.end(), 0);
        // Stricter than merely not slower: if the list's own order took 1000 seconds, the new one
        // must take less than 600.
        EXPECT_LT(orderSeconds(rates, start, places, order), 0.6 * orderSeconds(rates, start, places, listOrder));
        if (rates.germanMount) {
            EXPECT_LE(flipsOf(start, places, order), 1);
        }
        // Sorting destroys the visiting order, so it comes after the checks that need it. Equality
        // with 0 to 59 then proves that each place occurs exactly once.
        std::sort(order.begin(), order.end());
        EXPECT_EQ(order, listOrder);
    }
}

}  // namespace
}  // namespace vantrel
