// The "gsc" program's query and listing, read back the way INDI's CCD
// simulator reads it (twelve fields a line; other lines are passed over).
#include "solve/GscQuery.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <filesystem>
#include <sstream>

namespace vantrel::test {
namespace {

struct ArgsCase {
    const char* name;
    std::vector<std::string> arguments;
    bool valid;
    double ra, dec, radius, brightest, faintest;
    int count;
};

class GscArgumentsTest : public ::testing::TestWithParam<ArgsCase> {};

TEST_P(GscArgumentsTest, ParsesOrSaysWhy) {
    const ArgsCase& c = GetParam();
    std::string error;
    const auto query = parseGscArguments(c.arguments, error);
    ASSERT_EQ(query.has_value(), c.valid) << error;
    if (!c.valid) {
        EXPECT_FALSE(error.empty());
        return;
    }
    EXPECT_DOUBLE_EQ(query->raDeg, c.ra);
    EXPECT_DOUBLE_EQ(query->decDeg, c.dec);
    EXPECT_DOUBLE_EQ(query->radiusArcmin, c.radius);
    EXPECT_DOUBLE_EQ(query->brightest, c.brightest);
    EXPECT_DOUBLE_EQ(query->faintest, c.faintest);
    EXPECT_EQ(query->count, c.count);
}

INSTANTIATE_TEST_SUITE_P(
    Gsc, GscArgumentsTest,
    ::testing::Values(
        ArgsCase{"AsTheSimulatorAsks",
                 {"-c", "83.800000", "-5.400000", "-r", "71.2", "-m", "0", "11.00", "-n", "3000"},
                 true,
                 83.8,
                 -5.4,
                 71.2,
                 0,
                 11,
                 3000},
        ArgsCase{"FaintestOnly", {"-c", "-10", "+45", "-r", "30", "-m", "9.5"}, true, 350, 45, 30, -30, 9.5, 3000},
        ArgsCase{"NoCentre", {"-r", "30"}, false, 0, 0, 0, 0, 0, 0},
        ArgsCase{"DecBeyondThePole", {"-c", "10", "91", "-r", "30"}, false, 0, 0, 0, 0, 0, 0},
        ArgsCase{"RadiusZero", {"-c", "10", "20", "-r", "0"}, false, 0, 0, 0, 0, 0, 0},
        ArgsCase{"RadiusNotANumber", {"-c", "10", "20", "-r", "1;rm"}, false, 0, 0, 0, 0, 0, 0},
        ArgsCase{"CountNotWhole", {"-c", "10", "20", "-r", "5", "-n", "2.5"}, false, 0, 0, 0, 0, 0, 0},
        ArgsCase{"UnknownOption", {"-c", "10", "20", "-r", "5", "-x"}, false, 0, 0, 0, 0, 0, 0}),
    [](const auto& info) { return std::string(info.param.name); });

const std::string kTycho10 = std::string(kDefaultIndexFolder) + "/index-tycho2-10.littleendian.fits";

TEST(GscListing, EveryStarLineReadsAsTwelveFieldsWithinTheCircleAndMagnitudes) {
    if (!std::filesystem::exists(kTycho10)) GTEST_SKIP() << kTycho10 << " is not installed";
    const auto catalogue = StarCatalogue::open(kDefaultIndexFolder);
    GscQuery query;
    query.raDeg = 83.8;
    query.decDeg = -5.4;
    query.radiusArcmin = 90;
    query.brightest = 7;
    query.faintest = 10;
    std::istringstream listing(gscListing(query, *catalogue));
    int stars = 0, others = 0;
    float lastMagnitude = -99;
    for (std::string line; std::getline(listing, line);) {
        char id[20], plate[6], ob[6];
        float ra, dec, posErr, mag, magErr, dist;
        int band, c, dir;
        if (std::sscanf(line.c_str(), "%10s %f %f %f %f %f %d %d %4s %2s %f %d", id, &ra, &dec, &posErr, &mag, &magErr,
                        &band, &c, plate, ob, &dist, &dir) != 12) {
            ++others;
            continue;
        }
        ++stars;
        EXPECT_GE(mag, 7);
        EXPECT_LE(mag, 10);
        EXPECT_GE(mag, lastMagnitude) << "brightest first";
        lastMagnitude = mag;
        EXPECT_LE(dist, 90.01);
        EXPECT_NEAR(dec, -5.4, 1.6);
        EXPECT_GE(dir, 0);
        EXPECT_LT(dir, 360);
    }
    EXPECT_EQ(others, 1) << "the heading";
    EXPECT_GT(stars, 10);

    query.count = 3;
    std::istringstream fewer(gscListing(query, *catalogue));
    int lines = 0;
    for (std::string line; std::getline(fewer, line);) ++lines;
    EXPECT_EQ(lines, 4);
}

}  // namespace
}  // namespace vantrel::test
