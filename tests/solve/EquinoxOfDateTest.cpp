// Catalogue coordinates to coordinates of date and back, and position angles
// carried between the two frames.
#include "solve/EquinoxOfDate.h"

#include <gtest/gtest.h>

#include <erfa.h>
#include <erfam.h>
#include <chrono>
#include <cmath>

namespace vantrel::test {
namespace {

using namespace std::chrono;

UtcTime at(double julianDateUtc) {
    const double unixSeconds = (julianDateUtc - 2440587.5) * 86400.0;
    return UtcTime(duration_cast<system_clock::duration>(duration<double>(unixSeconds)));
}

double separationArcsec(SkyPosition a, SkyPosition b) {
    return eraSeps(a.raDeg * ERFA_DD2R, a.decDeg * ERFA_DD2R, b.raDeg * ERFA_DD2R, b.decDeg * ERFA_DD2R) * ERFA_DR2D *
           3600.0;
}

// Meeus, Astronomical Algorithms (2nd ed.): theta Persei from J2000 to 2028
// November 13.19 TD, the mean place of example 21.b and the apparent place of
// example 23.a, each with the examples' proper motion (+0.03425 s and
// -0.0895" a year over 28.87 years: 0.989 s and -2.58") taken out again.
struct TextbookCase {
    const char* name;
    SkyPosition (*toDate)(SkyPosition, UtcTime);
    SkyPosition (*toJ2000)(SkyPosition, UtcTime);
    double raSecondsPast2h46m;
    double decArcsecPast49deg;
};

class EquinoxOfDateTextbookTest : public ::testing::TestWithParam<TextbookCase> {};

TEST_P(EquinoxOfDateTextbookTest, ThetaPerseiAsTheBookGivesIt) {
    const TextbookCase& c = GetParam();
    const SkyPosition j2000{(2 + 44 / 60.0 + 11.986 / 3600.0) * 15, 49 + 13 / 60.0 + 42.48 / 3600.0};
    const SkyPosition expected{(2 + 46 / 60.0 + (c.raSecondsPast2h46m - 0.989) / 3600.0) * 15,
                               49 + (c.decArcsecPast49deg + 2.58) / 3600.0};
    const UtcTime when = at(2462088.69 - 69.184 / 86400.0);
    EXPECT_LT(separationArcsec(c.toDate(j2000, when), expected), 0.2);
    EXPECT_LT(separationArcsec(c.toJ2000(expected, when), j2000), 0.2);
}

INSTANTIATE_TEST_SUITE_P(Meeus, EquinoxOfDateTextbookTest,
                         ::testing::Values(TextbookCase{"MeanPlace", j2000ToOfDate, ofDateToJ2000, 11.331, 1254.54},
                                           TextbookCase{"ApparentPlace", j2000ToApparent, apparentToJ2000, 14.390,
                                                        1267.45}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(EquinoxOfDate, RoundTripsEverywhereOnTheSky) {
    const UtcTime when = at(2461115.5);  // 2026 March 20
    for (const SkyPosition p : {SkyPosition{0, 0}, SkyPosition{83.8, -5.4}, SkyPosition{359.99, 89.9},
                                SkyPosition{180, -89.95}, SkyPosition{270, 45}}) {
        SCOPED_TRACE(p.raDeg);
        EXPECT_LT(separationArcsec(j2000ToOfDate(ofDateToJ2000(p, when), when), p), 1e-6);
        EXPECT_LT(separationArcsec(j2000ToApparent(apparentToJ2000(p, when), when), p), 1e-3);
        // 26 years of precession move every star, by up to about 22'.
        EXPECT_GT(separationArcsec(ofDateToJ2000(p, when), p), 1);
    }
}

TEST(EquinoxOfDate, PositionAnglesTurnWithTheDirectionOfThePole) {
    const UtcTime when = at(2461115.5);
    // The pole of date, in J2000.
    const SkyPosition pole = ofDateToJ2000({0, 90}, when);
    for (const SkyPosition p :
         {SkyPosition{10, 20}, SkyPosition{100, 70}, SkyPosition{250, -60}, SkyPosition{330, 85}}) {
        SCOPED_TRACE(p.raDeg);
        const SkyPosition j2000 = ofDateToJ2000(p, when);
        // North of date is the direction of the pole of date.
        double towardsPole =
            eraPas(j2000.raDeg * ERFA_DD2R, j2000.decDeg * ERFA_DD2R, pole.raDeg * ERFA_DD2R, pole.decDeg * ERFA_DD2R) *
            ERFA_DR2D;
        if (towardsPole < 0) towardsPole += 360;
        EXPECT_NEAR(positionAngleToJ2000(p, 0, when), towardsPole, 1e-6);
        // Every angle turns by the same amount.
        const double turn = positionAngleToJ2000(p, 0, when);
        EXPECT_NEAR(positionAngleToJ2000(p, 123, when), std::fmod(turn + 123, 360), 1e-6);
    }
}

}  // namespace
}  // namespace vantrel::test
