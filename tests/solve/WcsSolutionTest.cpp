// Reading astrometry.net's solution: the centre, the north angle, the scale
// and pixels to RA/Dec, checked against the simulated camera's own
// projection; the solution in FITS headers; solve-field's arguments and its
// output folder.
#include "solve/SolveField.h"
#include "solve/WcsSolution.h"

#include "platform/AutomationError.h"
#include "sim/FitsFile.h"
#include "sim/Imaging.h"
#include "support/FitsTable.h"
#include "support/TempDirs.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <numbers>

namespace vantrel::test {
namespace {

struct Pointing {
    double raHours, decDeg, angleDeg, scale;
};

// The solution the simulated camera's picture would get: its centre pixel
// as the reference, the scale and angle in the CD matrix.
WcsSolution solutionOf(const Pointing& p, int width, int height) {
    const double s = p.scale / 3600.0;
    const double a = p.angleDeg * std::numbers::pi / 180.0;
    WcsSolution w;
    w.crval1 = p.raHours * 15;
    w.crval2 = p.decDeg;
    w.crpix1 = (width + 1) / 2.0;
    w.crpix2 = (height + 1) / 2.0;
    w.cd11 = -s * std::cos(a);
    w.cd12 = -s * std::sin(a);
    w.cd21 = s * std::sin(a);
    w.cd22 = -s * std::cos(a);
    return w;
}

class WcsAgainstCameraTest : public ::testing::TestWithParam<Pointing> {};

TEST_P(WcsAgainstCameraTest, AgreesWithTheSimulatedCamerasProjection) {
    const Pointing& p = GetParam();
    sim::SimImage image;
    image.width = 1024;
    image.height = 768;
    image.solved = true;
    image.solvedRaHours = p.raHours;
    image.solvedDecDeg = p.decDeg;
    image.solvedNorthAngleDeg = p.angleDeg;
    image.solvedScale = p.scale;
    const WcsSolution w = solutionOf(p, image.width, image.height);

    EXPECT_NEAR(w.northAngle(), p.angleDeg, 1e-9);
    EXPECT_NEAR(w.scale(), p.scale, 1e-9);
    EXPECT_FALSE(w.mirrored());
    for (auto [x, y] :
         {std::pair{511.5, 383.5}, {0.0, 0.0}, {1023.0, 0.0}, {0.0, 767.0}, {1023.0, 767.0}, {100.0, 700.0}}) {
        double ra = 0, dec = 0;
        w.pixelToRaDec(x, y, ra, dec);
        const std::vector<double> camera = sim::pixelToRaDec(image, x, y);
        double dRa = std::remainder(ra - camera[0], 24.0) * 15 * std::cos(dec * std::numbers::pi / 180);
        EXPECT_NEAR(dRa * 3600, 0, 1e-6) << "pixel " << x << "," << y;
        EXPECT_NEAR((dec - camera[1]) * 3600, 0, 1e-6) << "pixel " << x << "," << y;
    }
}

INSTANTIATE_TEST_SUITE_P(Pointings, WcsAgainstCameraTest,
                         ::testing::Values(Pointing{0.0, 0, 0, 8}, Pointing{5.5, 45, 37.5, 8},
                                           Pointing{12, -30, 90, 1.77}, Pointing{23.9, 85, 180, 3},
                                           Pointing{18.25, -60, 271, 8}, Pointing{2, 10, 359.9, 20}));

TEST(WcsSolution, AMirroredPictureIsToldApart) {
    WcsSolution w = solutionOf({5, 20, 30, 8}, 100, 100);
    w.cd11 = -w.cd11;
    w.cd21 = -w.cd21;
    EXPECT_TRUE(w.mirrored());
    EXPECT_NEAR(w.scale(), 8, 1e-9);
}

class WcsFilesTest : public ::testing::Test {
protected:
    std::string emptyImage(const std::string& name) {
        const std::string path = folder / name;
        sim::fits::writeImage(path, 4, 3, std::vector<std::uint16_t>(12, 100), {{"EXPOSURE", 10.0, "seconds"}});
        return path;
    }
    TempDir folder;
};

TEST_F(WcsFilesTest, TheSolutionWrittenIntoAnImageIsReadBack) {
    const std::string path = emptyImage("image.fits");
    const WcsSolution w = solutionOf({5.5, 45, 37.5, 8}, 1024, 768);
    writeWcs(path, w);
    const WcsSolution back = readWcs(path);
    EXPECT_DOUBLE_EQ(back.crval1, w.crval1);
    EXPECT_DOUBLE_EQ(back.crval2, w.crval2);
    EXPECT_DOUBLE_EQ(back.crpix1, w.crpix1);
    EXPECT_DOUBLE_EQ(back.crpix2, w.crpix2);
    EXPECT_DOUBLE_EQ(back.cd11, w.cd11);
    EXPECT_DOUBLE_EQ(back.cd12, w.cd12);
    EXPECT_DOUBLE_EQ(back.cd21, w.cd21);
    EXPECT_DOUBLE_EQ(back.cd22, w.cd22);
}

TEST_F(WcsFilesTest, AHeaderWithoutASolutionOrNoFileRaises) {
    EXPECT_THROW(readWcs(emptyImage("plain.fits")), AutomationError);
    EXPECT_THROW(readWcs(folder / "missing.fits"), AutomationError);
}

TEST_F(WcsFilesTest, TheOutputFolderGivesTheSolutionAndTheMatchedStars) {
    EXPECT_FALSE(readSolveFieldResult(folder.path()).has_value()) << "no solution";
    writeWcs(emptyImage("solve.wcs"), solutionOf({1, 2, 3, 8}, 1024, 768));
    ASSERT_TRUE(writeFitsTable(folder / "solve.corr", 7));
    const auto result = readSolveFieldResult(folder.path());
    ASSERT_TRUE(result.has_value());
    ASSERT_EQ(result->matched.size(), 7u);
    // FITS pixels count from 1: the third row's (30, 35) is pixel (29, 34).
    EXPECT_DOUBLE_EQ(result->matched[2].x, 29);
    EXPECT_DOUBLE_EQ(result->matched[2].y, 34);
    EXPECT_DOUBLE_EQ(result->matched[2].flux, 300);
    EXPECT_NEAR(result->wcs.northAngle(), 3, 1e-9);
}

// A matched-star table whose header cfitsio would misread is refused: a
// 70-character unquoted column name (copied one byte past its field) in a
// column we need or not, more rows than the file could hold (room set aside
// for them all before reading), more columns than FITS allows, and a required
// number that is none.
TEST_F(WcsFilesTest, AMatchedStarTableWithAnImpossibleHeaderIsRefused) {
    struct Case {
        const char* card;  // the start of the card whose value is replaced
        std::string value;
        const char* error;
    };
    const Case cases[] = {
        {"TTYPE1  = ", std::string(70, 'x'), "no table in"},
        {"TTYPE3  = ", std::string(70, 'x'), "no table in"},
        {"NAXIS2  = ", "       1000000000000", "rows missing from"},
        {"TFIELDS = ", "             1000000", "no table in"},
        {"NAXIS1  = ", "\"                 24", "no table in"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.card);
        const std::string path = folder / "solve.corr";
        ASSERT_TRUE(writeFitsTable(path, 5));
        std::string bytes = readAll(path);
        const std::size_t at = bytes.find(c.card, bytes.find("XTENSION"));
        ASSERT_NE(at, std::string::npos);
        bytes.replace(at + 10, c.value.size(), c.value);
        writeAll(path, bytes);
        try {
            readMatchedStars(path);
            ADD_FAILURE() << "read";
        } catch (const AutomationError& e) {
            EXPECT_NE(e.description().find(c.error), std::string::npos) << e.description();
        }
    }
}

TEST(SolveFieldArguments, ScaleWithinTenPercentAHintWhenThereIsOneAndTheImageLast) {
    SolveFieldRequest r{"-odd name.fits", "/tmp/s", 8, std::pair{83.5, -5.25}, 5, 30};
    EXPECT_EQ(solveFieldArguments(r), (std::vector<std::string>{"--no-plots",
                                                                "--overwrite",
                                                                "--crpix-center",
                                                                "--no-remove-lines",
                                                                "--uniformize",
                                                                "0",
                                                                "--dir",
                                                                "/tmp/s",
                                                                "--temp-dir",
                                                                "/tmp/s",
                                                                "--out",
                                                                "solve",
                                                                "--scale-units",
                                                                "arcsecperpix",
                                                                "--scale-low",
                                                                "7.2",
                                                                "--scale-high",
                                                                "8.8",
                                                                "--ra",
                                                                "83.5",
                                                                "--dec",
                                                                "-5.25",
                                                                "--radius",
                                                                "5",
                                                                "--cpulimit",
                                                                "30",
                                                                "--new-fits",
                                                                "none",
                                                                "--index-xyls",
                                                                "none",
                                                                "--rdls",
                                                                "none",
                                                                "--match",
                                                                "none",
                                                                "--solved",
                                                                "none",
                                                                "--",
                                                                "-odd name.fits"}));
    r.raDecHint.reset();
    const auto blind = solveFieldArguments(r);
    EXPECT_EQ(std::count(blind.begin(), blind.end(), "--ra"), 0);
    EXPECT_EQ(blind.back(), "-odd name.fits");
}

}  // namespace
}  // namespace vantrel::test
