// A mount's horizon coordinates to and from its JNow equatorial coordinates,
// checked against Meeus, Astronomical Algorithms (2nd ed.), and against the
// geometry of the meridian and the horizon.
#include "indi/MountSky.h"

#include <gtest/gtest.h>

#include <erfa.h>
#include <erfam.h>
#include <chrono>
#include <cmath>
#include <string>
#include <utility>
#include <vector>

namespace vantrel::test {
namespace {

using namespace std::chrono;

// Meeus's examples 12.b and 13.b: 1987 April 10, 19h21m00s UT.
const UtcTime kMeeusTime = sys_days{1987y / April / 10} + 19h + 21min;
const UtcTime kSpring2026 = sys_days{2026y / March / 20} + 22h + 5min;

double hms(double h, double m, double s) { return (h + m / 60 + s / 3600) * 15; }
double dms(double d, double m, double s) { return d + m / 60 + s / 3600; }

// a - b in -180..180.
double angleDiffDeg(double a, double b) { return std::remainder(a - b, 360.0); }

double separationDeg(SkyPosition a, SkyPosition b) {
    return eraSeps(a.raDeg * ERFA_DD2R, a.decDeg * ERFA_DD2R, b.raDeg * ERFA_DD2R, b.decDeg * ERFA_DD2R) * ERFA_DR2D;
}

double separationDeg(AzAlt a, AzAlt b) {
    return separationDeg(SkyPosition{a.azDeg, a.altDeg}, SkyPosition{b.azDeg, b.altDeg});
}

// The book's site, the US Naval Observatory: 38°55'17" N, 77°03'56" W.
const double kWashingtonLat = dms(38, 55, 17);
const double kWashingtonWest = dms(77, 3, 56);
// The book's apparent sidereal time at Greenwich (example 13.b, from the mean
// 8h34m57.0896s of example 12.b and the nutation of example 22.a).
const double kMeeusGreenwichApparent = hms(8, 34, 56.853);
// Venus's apparent place in example 13.b.
const SkyPosition kVenus{hms(23, 9, 16.641), -dms(6, 43, 11.61)};

struct SiderealCase {
    const char* name;
    double longitudeDeg;
    double expectedDeg;
};

class MountSkySiderealTest : public ::testing::TestWithParam<SiderealCase> {};

TEST_P(MountSkySiderealTest, MatchesTheBook) {
    const SiderealCase& c = GetParam();
    const double lst = localApparentSiderealDeg({kWashingtonLat, c.longitudeDeg, 0}, kMeeusTime);
    EXPECT_GE(lst, 0);
    EXPECT_LT(lst, 360);
    // 5 ms of time: the book's IAU 1982 sidereal time and 1980 nutation fall
    // 3.7 ms short of ERFA's IAU 2006/2000A in 1987 (eraGst94 against
    // eraGst06a), and the book rounds to 1 ms.
    EXPECT_NEAR(angleDiffDeg(lst, c.expectedDeg) * 240, 0, 0.005) << "seconds of time";
}

INSTANTIATE_TEST_SUITE_P(MountSky, MountSkySiderealTest,
                         ::testing::Values(SiderealCase{"Greenwich", 0, kMeeusGreenwichApparent},
                                           SiderealCase{"WashingtonWestNegative", -kWashingtonWest,
                                                        kMeeusGreenwichApparent - kWashingtonWest},
                                           SiderealCase{"WashingtonAsEast0To360", 360 - kWashingtonWest,
                                                        kMeeusGreenwichApparent - kWashingtonWest}),
                         [](const auto& info) { return std::string(info.param.name); });

// Example 13.b's answers follow from its hour angle 64.352133°, which is 0.5"
// more than its own θ0 - L - α (64.351994°), and are rounded to 0.0001°;
// together up to 0.00015°.
constexpr double kMeeus13bToleranceDeg = 0.0002;

TEST(MountSky, VenusFromWashingtonAsTheBookGivesIt) {
    const Site washington{kWashingtonLat, -kWashingtonWest, 0};
    // The book counts azimuth westward from the south: 68.0337° is 248.0337° from north.
    const AzAlt expected{68.0337 + 180, 15.1249};
    const AzAlt seen = jnowToAzAlt(kVenus, washington, kMeeusTime);
    EXPECT_NEAR(angleDiffDeg(seen.azDeg, expected.azDeg), 0, kMeeus13bToleranceDeg);
    EXPECT_NEAR(seen.altDeg, expected.altDeg, kMeeus13bToleranceDeg);
    EXPECT_LT(separationDeg(azAltToJNow(expected.azDeg, expected.altDeg, washington, kMeeusTime), kVenus),
              kMeeus13bToleranceDeg);
}

// Positions with a known place in the sky, from the hour angle alone: on the
// meridian, on the celestial equator six hours either side of it, the pole.
struct GeometryCase {
    const char* name;
    double latitudeDeg;
    double hourAngleDeg;
    double decDeg;
    AzAlt expected;
};

class MountSkyGeometryTest : public ::testing::TestWithParam<GeometryCase> {};

TEST_P(MountSkyGeometryTest, LandsWhereTheSphereSays) {
    const GeometryCase& c = GetParam();
    const Site site{c.latitudeDeg, 151.2, 0};
    const SkyPosition jnow{localApparentSiderealDeg(site, kSpring2026) - c.hourAngleDeg, c.decDeg};
    const AzAlt seen = jnowToAzAlt(jnow, site, kSpring2026);
    EXPECT_NEAR(angleDiffDeg(seen.azDeg, c.expected.azDeg), 0, 1e-9);
    EXPECT_NEAR(seen.altDeg, c.expected.altDeg, 1e-9);
    // On the sky, not in right ascension, which the pole has none of.
    EXPECT_LT(separationDeg(azAltToJNow(c.expected.azDeg, c.expected.altDeg, site, kSpring2026), jnow), 1e-9);
}

INSTANTIATE_TEST_SUITE_P(MountSky, MountSkyGeometryTest,
                         ::testing::Values(GeometryCase{"NorthSouthOfZenith", 50, 0, 20, {180, 60}},
                                           GeometryCase{"NorthNorthOfZenith", 50, 0, 80, {0, 60}},
                                           GeometryCase{"NorthBelowThePole", 50, 180, 60, {0, 20}},
                                           GeometryCase{"SouthSouthOfZenith", -33.9, 0, -60, {180, 63.9}},
                                           GeometryCase{"SouthNorthOfZenith", -33.9, 0, 0, {0, 56.1}},
                                           GeometryCase{"EquatorRisingInTheEast", 50, -90, 0, {90, 0}},
                                           GeometryCase{"EquatorSettingInTheWest", 50, 90, 0, {270, 0}},
                                           GeometryCase{"SouthRisingInTheEast", -33.9, -90, 0, {90, 0}},
                                           GeometryCase{"AtTheEquatorThePoleOnTheHorizon", 0, 30, 90, {0, 0}}),
                         [](const auto& info) { return std::string(info.param.name); });

// A site's longitude given west-negative and as 0..360 east.
TEST(MountSky, LongitudeWestOrAsEast0To360IsTheSamePlace) {
    const std::vector<std::pair<double, double>> longitudes{{-77.0656, 282.9344}, {-180, 180}, {-0.5, 359.5}};
    for (const auto& [west, east] : longitudes) {
        SCOPED_TRACE(west);
        const Site a{-33.9, west, 0}, b{-33.9, east, 0};
        EXPECT_NEAR(angleDiffDeg(localApparentSiderealDeg(a, kSpring2026), localApparentSiderealDeg(b, kSpring2026)), 0,
                    1e-9);
        EXPECT_LT(separationDeg(azAltToJNow(123.4, 45.6, a, kSpring2026), azAltToJNow(123.4, 45.6, b, kSpring2026)),
                  1e-9);
        EXPECT_LT(separationDeg(jnowToAzAlt({200, -20}, a, kSpring2026), jnowToAzAlt({200, -20}, b, kSpring2026)),
                  1e-9);
    }
}

// Horizon to JNow and back at a range of latitudes: the two directions must
// use the same sidereal time and latitude. 1e-9° is far above the rounding of
// two rotations in double precision and far below anything a mount resolves.
class MountSkyRoundTripTest : public ::testing::TestWithParam<double> {};

TEST_P(MountSkyRoundTripTest, HorizonToJNowAndBack) {
    const Site site{GetParam(), -70.7, 2400};
    for (const AzAlt p : {AzAlt{0, 45}, AzAlt{359.99, 10}, AzAlt{0.01, 30}, AzAlt{90, -5}, AzAlt{180, 89.99},
                          AzAlt{270, 0}, AzAlt{200, 60}}) {
        SCOPED_TRACE(testing::Message() << "az " << p.azDeg << " alt " << p.altDeg);
        const SkyPosition jnow = azAltToJNow(p.azDeg, p.altDeg, site, kSpring2026);
        EXPECT_GE(jnow.raDeg, 0);
        EXPECT_LT(jnow.raDeg, 360);
        const AzAlt back = jnowToAzAlt(jnow, site, kSpring2026);
        EXPECT_GE(back.azDeg, 0);
        EXPECT_LT(back.azDeg, 360);
        EXPECT_LT(separationDeg(back, p), 1e-9);
    }
}

INSTANTIATE_TEST_SUITE_P(MountSky, MountSkyRoundTripTest, ::testing::Values(89.99, 51.5, 0, -0.01, -33.9, -89.9),
                         [](const auto& info) {
                             const double lat = info.param;
                             return std::string(lat < 0 ? "S" : "N") +
                                    std::to_string(static_cast<int>(std::lround(std::abs(lat) * 100)));
                         });

}  // namespace
}  // namespace vantrel::test
