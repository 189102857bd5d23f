// Horizon files in the forms users bring: recognition, reading, the reduction
// to control points, writing, and refusals that leave the profile alone.
#include "limits/HorizonFormats.h"

#include "limits/HorizonImport.h"
#include "limits/HorizonLimits.h"
#include "limits/HorizonSimplify.h"
#include "support/TempDirs.h"

#include <gmock/gmock.h>

#include <cmath>

namespace vantrel::test {
namespace {

using ::testing::HasSubstr;

std::string sample(const std::string& name) { return readAll(std::string(HORIZON_SAMPLES_DIR) + "/" + name); }

HorizonProfile filledCopy(const HorizonProfile& profile) {
    HorizonProfile filled = profile;
    fillBetweenSetPoints(filled);
    return filled;
}

int altitudeAt(const HorizonProfile& filled, int az) {
    return filled.limitPoints[static_cast<std::size_t>(az)][HorizonProfile::Altitude];
}

// The largest difference, over azimuths 0 to 359, between the filled profile
// and what the file's pairs draw.
double worstDifference(const HorizonProfile& filled, const std::vector<HorizonPair>& pairs) {
    const std::vector<double> drawn = horizonAtEachDegree(pairs);
    double worst = 0;
    for (int az = 0; az < 360; ++az)
        worst = std::max(worst, std::fabs(altitudeAt(filled, az) - drawn[static_cast<std::size_t>(az)]));
    return worst;
}

// Our garden: a hedge near 6 degrees, the tree line east, the house at 35
// degrees from azimuth 200 to 250.
struct SampleCase {
    const char* file;
    std::optional<HorizonFormat> named;  // nullopt: recognised
    HorizonFormat expected;
    double rotation;
};

class HorizonSamples : public ::testing::TestWithParam<SampleCase> {};

TEST_P(HorizonSamples, ImportKeepsTheShapeWithinADegreeWithFewPoints) {
    const SampleCase& c = GetParam();
    const std::string text = sample(c.file);
    if (!c.named) {
        EXPECT_EQ(recogniseFormat(text, c.file), c.expected);
    }
    const HorizonReading reading = readHorizon(text, c.expected, c.rotation);
    ASSERT_EQ(reading.error, "");

    HorizonProfile profile;
    const HorizonImport imported = importHorizonText(profile, text, c.file, c.named, c.rotation);
    ASSERT_EQ(imported.error, "");
    EXPECT_EQ(imported.format, c.expected);
    EXPECT_LT(imported.pointCount, 120u);
    EXPECT_EQ(profile.limitPoints[0][HorizonProfile::Marker], 0);
    EXPECT_EQ(profile.limitPoints[359][HorizonProfile::Marker], 1);

    const HorizonProfile filled = filledCopy(profile);
    EXPECT_LE(worstDifference(filled, reading.pairs), 1.0);
    // The house, whatever the form: sampling every few degrees may cut its corners only.
    for (int az : {210, 220, 240}) EXPECT_NEAR(altitudeAt(filled, az), 35, 1) << az;
    EXPECT_NEAR(altitudeAt(filled, 300), 6, 1.5);
}

INSTANTIATE_TEST_SUITE_P(
    EachForm, HorizonSamples,
    ::testing::Values(SampleCase{"garden.hpts", std::nullopt, HorizonFormat::Hpts, 0},
                      SampleCase{"garden-hpts.csv", std::nullopt, HorizonFormat::HptsCsv, 0},
                      SampleCase{"backyard.hrz", std::nullopt, HorizonFormat::Hrz, 0},
                      SampleCase{"observatory-mount360.txt", std::nullopt, HorizonFormat::Mount360, 0},
                      SampleCase{"landscape-horizon.txt", HorizonFormat::Landscape, HorizonFormat::Landscape, 0},
                      SampleCase{"landscape-zd-rot10.txt", HorizonFormat::LandscapeZd, HorizonFormat::LandscapeZd, 10},
                      SampleCase{"horizon.csv", std::nullopt, HorizonFormat::Csv, 0}));

// A profile with a steep wall, a slope and a high north that wraps.
HorizonProfile drawnProfile() {
    HorizonProfile profile;
    placeControlPoints(profile, {{0, 12}, {40, 12}, {41, 40}, {75, 40}, {76, 8}, {180, 30}, {300, 3}, {359, 11}});
    return filledCopy(profile);
}

constexpr HorizonFormat kEveryFormat[] = {HorizonFormat::Hpts,     HorizonFormat::HptsCsv,   HorizonFormat::Hrz,
                                          HorizonFormat::Mount360, HorizonFormat::Landscape, HorizonFormat::LandscapeZd,
                                          HorizonFormat::Csv};

TEST(HorizonRoundTrip, EveryFormatGivesTheProfileBackWithinADegree) {
    const HorizonProfile original = drawnProfile();
    for (HorizonFormat format : kEveryFormat) {
        SCOPED_TRACE(std::string(formatName(format)));
        const std::string text = horizonFileText(original, format);
        HorizonProfile back;
        const HorizonImport imported = importHorizonText(back, text, "", format);
        ASSERT_EQ(imported.error, "");
        const HorizonProfile filled = filledCopy(back);
        for (int az = 0; az < 360; ++az) ASSERT_NEAR(altitudeAt(filled, az), altitudeAt(original, az), 1) << az;
        // The landscape forms look like hrz lines; they are read when named.
        const bool landscape = format == HorizonFormat::Landscape || format == HorizonFormat::LandscapeZd;
        if (!landscape) {
            EXPECT_EQ(recogniseFormat(text, ""), format);
        }
    }
}

TEST(HorizonRoundTrip, OwnCsvStaysTheExportOfOld) {
    const HorizonProfile original = drawnProfile();
    EXPECT_EQ(horizonFileText(original, HorizonFormat::Csv), horizonExportText(original));
}

TEST(HorizonRecognition, ContentFirstThenExtension) {
    EXPECT_EQ(recogniseFormat("  \n[[10, 0], [12, 90]]", "h.txt"), HorizonFormat::Hpts);
    EXPECT_EQ(recogniseFormat("10,0\n12,180\n", "h.csv"), HorizonFormat::HptsCsv);
    EXPECT_EQ(recogniseFormat("10;0\n12;45\n", "h.csv"), HorizonFormat::HptsCsv);
    EXPECT_EQ(recogniseFormat("0,10\n180,12\n", "h.hpts"), HorizonFormat::Csv);
    EXPECT_EQ(recogniseFormat("0.5,10\n180,12\n", "h.csv"), HorizonFormat::Hrz);
    EXPECT_EQ(recogniseFormat("# a\n# b\n# c\n0 10\n90 12\n", "h.hrz"), HorizonFormat::Mount360);
    EXPECT_EQ(recogniseFormat("# a\n# b\n0 10\n90 12\n", "h.txt"), HorizonFormat::Hrz);
    // Nothing in the text tells: the extension does.
    EXPECT_EQ(recogniseFormat("", "h.HPTS"), HorizonFormat::Hpts);
    EXPECT_EQ(recogniseFormat("# empty\n", "h.csv"), HorizonFormat::Csv);
    EXPECT_EQ(recogniseFormat("", "h"), HorizonFormat::Hrz);
}

TEST(HorizonReading, Mount360CarriesTheLastAltitudeOverGaps) {
    const HorizonReading r = readHorizon("# x\n# y\n# z\n10 20\n100 30\r\n", HorizonFormat::Mount360);
    ASSERT_EQ(r.error, "");
    ASSERT_EQ(r.pairs.size(), 360u);
    EXPECT_EQ(r.pairs[5].altitude, 30);  // before the first line: the last one's
    EXPECT_EQ(r.pairs[10].altitude, 20);
    EXPECT_EQ(r.pairs[99].altitude, 20);
    EXPECT_EQ(r.pairs[100].altitude, 30);
    EXPECT_EQ(r.pairs[100].line, 5);
}

TEST(HorizonReading, LandscapeZenithDistanceAndRotation) {
    const HorizonReading r = readHorizon("# z\n350 60 x y\n\n80 90\n", HorizonFormat::LandscapeZd, 15);
    ASSERT_EQ(r.error, "");
    ASSERT_EQ(r.pairs.size(), 2u);
    EXPECT_EQ(r.pairs[0].azimuth, 365);
    EXPECT_EQ(r.pairs[0].altitude, 30);
    EXPECT_EQ(r.pairs[0].line, 2);
    EXPECT_EQ(r.pairs[1].azimuth, 95);
    EXPECT_EQ(r.pairs[1].altitude, 0);
}

TEST(HorizonShaping, WrapsClampsAndNamesTheClampedLines) {
    HorizonProfile profile;
    const HorizonImport imported =
        importHorizonText(profile, "-90 30\n0 -4\n90 10\n180 -2.5\n", "h.hrz", HorizonFormat::Hrz);
    ASSERT_EQ(imported.error, "");
    EXPECT_EQ(imported.clampNote, "altitude below 0 raised to 0 on lines 2, 4");
    EXPECT_THAT(imported.summary(), HasSubstr("from hrz; altitude below 0 raised"));
    const HorizonProfile filled = filledCopy(profile);
    EXPECT_NEAR(altitudeAt(filled, 270), 30, 1);  // -90 is west
    EXPECT_EQ(altitudeAt(filled, 0), 0);
    EXPECT_NEAR(altitudeAt(filled, 135), 5, 1);
}

TEST(HorizonShaping, AFlatHorizonNeedsOnlyTheEndPoints) {
    HorizonProfile profile;
    ASSERT_EQ(importHorizonText(profile, "0 15\n120 15\n240 15\n", "", HorizonFormat::Hrz).error, "");
    int setPoints = 0;
    for (int row = 0; row < HorizonProfile::kRows; ++row) setPoints += profile.isSetPoint(row);
    // The two end points, and row 360 so that azimuths just short of north keep 15.
    EXPECT_EQ(setPoints, 3);
    EXPECT_EQ(profile.limitPoints[360], (std::array<int, 3>{2, 15, 360}));
    EXPECT_EQ(altitudeLimitAt(filledCopy(profile), 359.7), 15);
}

struct BadInput {
    HorizonFormat format;
    const char* text;
    const char* error;
};

class HorizonRefusals : public ::testing::TestWithParam<BadInput> {};

TEST_P(HorizonRefusals, NameTheLineAndReasonAndLeaveTheProfile) {
    const BadInput& c = GetParam();
    HorizonProfile profile = drawnProfile();
    const auto before = profile.limitPoints;
    const HorizonImport imported = importHorizonText(profile, c.text, "h", c.format);
    EXPECT_EQ(imported.error, c.error);
    EXPECT_EQ(profile.limitPoints, before);
}

INSTANTIATE_TEST_SUITE_P(
    EachForm, HorizonRefusals,
    ::testing::Values(
        BadInput{HorizonFormat::Hrz, "# only a comment\n\n", "no azimuth/altitude pair found"},
        BadInput{HorizonFormat::Hrz, "10 5\n", "only 1 pair found; at least 2 are needed"},
        BadInput{HorizonFormat::Hrz, "10 5\r\n20 x7\r\n", "line 2: 'x7' is not a number"},
        BadInput{HorizonFormat::Hrz, "10 5\n20 1e999\n", "line 2: '1e999' is not a number"},
        BadInput{HorizonFormat::Hrz, "10 5\n\n20 95\n", "line 3: altitude 95 is outside -90 to 90"},
        BadInput{HorizonFormat::Hrz, "10 5\n800 5\n", "line 2: azimuth 800 is outside -360 to 720"},
        BadInput{HorizonFormat::Hrz, "10 5 7\n", "line 1: expected an azimuth and an altitude"},
        BadInput{HorizonFormat::HptsCsv, "10,5\n12\n", "line 2: expected an altitude and an azimuth"},
        BadInput{HorizonFormat::Csv, "0,5\n1;2;3\n", "line 2: expected an azimuth and an altitude"},
        BadInput{HorizonFormat::Hpts, "[]", "no altitude/azimuth pair found"},
        BadInput{HorizonFormat::Hpts, "[[10, 20], [abc, 30]]", "line 1: 'abc' is not a number"},
        BadInput{HorizonFormat::Hpts, "[[10, 20],\n [10, 30, 4]]",
                 "line 2: a pair holds two numbers, altitude and azimuth"},
        BadInput{HorizonFormat::Hpts, "[[10, 20],\r\n[10, 30]", "line 2: expected ']', found the end of the file"},
        BadInput{HorizonFormat::Hpts, "[[10, 20]] x", "line 1: text after the list's end"},
        BadInput{HorizonFormat::Hpts, "{\"a\": 1}", "line 1: expected '[', found '{'"},
        BadInput{HorizonFormat::Mount360, "#a\n#b\n#c\n0 5\n400 6\n",
                 "line 5: azimuth 400 is not a whole degree from 0 to 359"},
        BadInput{HorizonFormat::Mount360, "#a\n#b\n#c\n10 5\n5 6\n", "line 5: azimuth 5 does not follow 10"},
        BadInput{HorizonFormat::LandscapeZd, "0 80\n90 200\n", "line 2: zenith distance 200 is outside 0 to 180"}));

TEST(HorizonFormatNames, EachNameFindsItsFormat) {
    for (HorizonFormat format : kEveryFormat) EXPECT_EQ(formatNamed(formatName(format)), format);
    EXPECT_EQ(formatNamed("HRZ"), std::nullopt);
    EXPECT_EQ(formatNames(), "hpts, hpts-csv, hrz, mount360, landscape, landscape-zd, csv");
    EXPECT_EQ(formatForSaving("/a/b.HPTS"), HorizonFormat::Hpts);
    EXPECT_EQ(formatForSaving("b.txt"), HorizonFormat::Hrz);
    EXPECT_EQ(formatForSaving("b.dat"), HorizonFormat::Csv);
}

}  // namespace
}  // namespace vantrel::test
