#include "sim/Imaging.h"

#include "platform/AutomationError.h"
#include "support/TempDirs.h"

#include <gtest/gtest.h>

#include <erfa.h>
#include <erfam.h>
#include <fitsio.h>
#include <algorithm>
#include <cmath>
#include <filesystem>
#include <stdexcept>
#include <string>
#include <vector>

namespace vantrel::sim {
namespace {

using test::readAll;
using test::TempDir;
using test::writeAll;

constexpr std::int32_t kSolveFailed = static_cast<std::int32_t>(0x800443EDu);

ExposureRequest baseRequest() {
    ExposureRequest request;
    request.truth.raHours = 5.5;
    request.truth.decDeg = 30;
    request.truth.positionAngleDeg = 0;
    request.truth.altitudeDeg = 80;
    request.exposureSeconds = 10;
    request.binning = 1;
    request.filter = "Red";
    request.dateUtc = "2026-12-15T03:45:00";
    request.typicalStars = 60;
    request.seed = 7;
    return request;
}

// A small chip: star counts scale with the chip's fraction, so statistics stay cheap.
ExposureRequest smallChipRequest() {
    ExposureRequest request = baseRequest();
    request.chipWidth = 300;
    request.chipHeight = 200;
    return request;
}

template <typename Action>
AutomationError errorOf(Action action) {
    try {
        action();
    } catch (const AutomationError& e) {
        return e;
    }
    return AutomationError(0, "no error");
}

// Reads a FITS file back with cfitsio, independently of the code under test.
class FitsReader {
public:
    explicit FitsReader(const std::string& path) {
        int status = 0;
        if (fits_open_diskfile(&file_, path.c_str(), READONLY, &status) != 0) {
            throw std::runtime_error("cannot open " + path + " as FITS");
        }
    }
    ~FitsReader() {
        int status = 0;
        fits_close_file(file_, &status);
    }
    FitsReader(const FitsReader&) = delete;
    FitsReader& operator=(const FitsReader&) = delete;

    bool has(const char* key) {
        char card[FLEN_CARD] = {};
        int status = 0;
        fits_read_card(file_, key, card, &status);
        fits_clear_errmsg();
        return status == 0;
    }
    double real(const char* key) {
        double value = NAN;
        int status = 0;
        fits_read_key_dbl(file_, key, &value, nullptr, &status);
        EXPECT_EQ(status, 0) << key;
        return value;
    }
    long whole(const char* key) {
        long value = -1;
        int status = 0;
        fits_read_key_lng(file_, key, &value, nullptr, &status);
        EXPECT_EQ(status, 0) << key;
        return value;
    }
    std::string text(const char* key) {
        char value[FLEN_VALUE] = {};
        int status = 0;
        fits_read_key_str(file_, key, value, nullptr, &status);
        EXPECT_EQ(status, 0) << key;
        return value;
    }
    std::vector<std::uint16_t> pixels() {
        const long count = whole("NAXIS1") * whole("NAXIS2");
        std::vector<std::uint16_t> data(static_cast<std::size_t>(count));
        std::uint16_t blank = 0;
        int anyBlank = 0, status = 0;
        fits_read_img(file_, TUSHORT, 1, count, &blank, data.data(), &anyBlank, &status);
        EXPECT_EQ(status, 0);
        return data;
    }

private:
    fitsfile* file_ = nullptr;
};

double separationArcsec(double ra1Hours, double dec1Deg, double ra2Hours, double dec2Deg) {
    return eraSeps(ra1Hours * 15 * ERFA_DD2R, dec1Deg * ERFA_DD2R, ra2Hours * 15 * ERFA_DD2R, dec2Deg * ERFA_DD2R) *
           ERFA_DR2AS;
}

// Position angle (north through east) of point 2 seen from point 1, degrees in [0, 360).
double positionAngleDeg(double ra1Hours, double dec1Deg, double ra2Hours, double dec2Deg) {
    return eraAnp(
               eraPas(ra1Hours * 15 * ERFA_DD2R, dec1Deg * ERFA_DD2R, ra2Hours * 15 * ERFA_DD2R, dec2Deg * ERFA_DD2R)) *
           ERFA_DR2D;
}

double angleDifferenceDeg(double a, double b) {
    const double d = std::fmod(std::abs(a - b), 360.0);
    return std::min(d, 360.0 - d);
}

// Mean stars caught over several pointings.
double meanStars(const TempDir& dir, ExposureRequest request, int pointings) {
    double total = 0;
    for (int i = 0; i < pointings; ++i) {
        request.truth.raHours = std::fmod(i * 1.37, 24.0);
        request.truth.decDeg = -40 + i * 2.1;
        total += static_cast<double>(takeExposure(request, dir / "count.fit").stars.size());
    }
    return total / pointings;
}

// ---- Exposure -------------------------------------------------------------

TEST(ImagingTest, SameRequestGivesTheSamePictureAndAnotherSeedAnother) {
    TempDir dir;
    const ExposureRequest request = baseRequest();
    const SimImage a = takeExposure(request, dir / "A.fit");
    const SimImage b = takeExposure(request, dir / "B.fit");
    ASSERT_FALSE(a.stars.empty());
    ASSERT_EQ(a.stars.size(), b.stars.size());
    for (std::size_t i = 0; i < a.stars.size(); ++i) {
        EXPECT_EQ(a.stars[i].x, b.stars[i].x);
        EXPECT_EQ(a.stars[i].y, b.stars[i].y);
        EXPECT_EQ(a.stars[i].flux, b.stars[i].flux);
    }
    EXPECT_TRUE(readAll(a.path) == readAll(b.path));  // not EXPECT_EQ: no 3 MB dump on failure

    ExposureRequest other = request;
    other.seed = 8;
    const SimImage c = takeExposure(other, dir / "C.fit");
    ASSERT_FALSE(c.stars.empty());
    EXPECT_NE(a.stars[0].x, c.stars[0].x);
    EXPECT_FALSE(readAll(a.path) == readAll(c.path));
}

TEST(ImagingTest, RecordDescribesTheExposure) {
    TempDir dir;
    const ExposureRequest request = baseRequest();
    const SimImage image = takeExposure(request, dir / "MAP.00000001.FIT");
    EXPECT_EQ(image.path, dir / "MAP.00000001.FIT");
    EXPECT_EQ(image.request.seed, request.seed);
    EXPECT_EQ(image.request.filter, request.filter);
    EXPECT_FALSE(image.solved);
    EXPECT_TRUE(std::filesystem::is_regular_file(image.path));
}

TEST(ImagingTest, TypicalStarsAtTenSecondsHighUp) {
    TempDir dir;
    const ExposureRequest request = smallChipRequest();
    const double mean = meanStars(dir, request, 40);
    EXPECT_GT(mean, 0.75 * request.typicalStars);
    EXPECT_LT(mean, 1.25 * request.typicalStars);
}

struct CountCase {
    const char* name;
    void (*change)(ExposureRequest&);
    double minRatio, maxRatio;  // mean stars relative to the unchanged request
};

class StarCountTest : public ::testing::TestWithParam<CountCase> {};

TEST_P(StarCountTest, MeanCountMovesTheRightWay) {
    TempDir dir;
    const ExposureRequest base = smallChipRequest();
    ExposureRequest changed = base;
    GetParam().change(changed);
    const double ratio = meanStars(dir, changed, 40) / meanStars(dir, base, 40);
    EXPECT_GT(ratio, GetParam().minRatio);
    EXPECT_LT(ratio, GetParam().maxRatio);
}

INSTANTIATE_TEST_SUITE_P(
    ImagingTest, StarCountTest,
    ::testing::Values(CountCase{"LongerExposure", [](ExposureRequest& r) { r.exposureSeconds = 40; }, 1.3, 1e9},
                      CountCase{"ShorterExposure", [](ExposureRequest& r) { r.exposureSeconds = 2.5; }, 0, 0.8},
                      CountCase{"Binning2", [](ExposureRequest& r) { r.binning = 2; }, 1.1, 1e9},
                      CountCase{"LowAltitude", [](ExposureRequest& r) { r.truth.altitudeDeg = 20; }, 0, 0.8},
                      CountCase{"QuarterAreaSubframe",
                                [](ExposureRequest& r) {
                                    r.subLeft = 75, r.subTop = 50, r.subWidth = 150, r.subHeight = 100;
                                },
                                0.15, 0.35}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(ImagingTest, LongerExposureKeepsTheStarsOfTheShorterOne) {
    TempDir dir;
    ExposureRequest request = baseRequest();
    request.exposureSeconds = 5;
    const SimImage shorter = takeExposure(request, dir / "short.fit");
    request.exposureSeconds = 30;
    const SimImage longer = takeExposure(request, dir / "long.fit");
    ASSERT_FALSE(shorter.stars.empty());
    for (const SimStar& star : shorter.stars) {
        const bool found = std::any_of(longer.stars.begin(), longer.stars.end(), [&](const SimStar& s) {
            return s.x == star.x && s.y == star.y && s.flux > star.flux;
        });
        EXPECT_TRUE(found) << "star at " << star.x << ", " << star.y;
    }
}

bool hasStarAt(const SimImage& image, double x, double y) {
    return std::any_of(image.stars.begin(), image.stars.end(),
                       [&](const SimStar& s) { return std::abs(s.x - x) < 1e-9 && std::abs(s.y - y) < 1e-9; });
}

TEST(ImagingTest, SubframeAndBinningShowTheSameSky) {
    TempDir dir;
    const ExposureRequest request = baseRequest();
    const SimImage full = takeExposure(request, dir / "full.fit");

    ExposureRequest sub = request;
    sub.subLeft = 400, sub.subTop = 300, sub.subWidth = 600, sub.subHeight = 400;
    const SimImage part = takeExposure(sub, dir / "sub.fit");
    std::size_t inside = 0;
    for (const SimStar& star : full.stars) {
        if (star.x + 0.5 < 400 || star.x + 0.5 >= 1000 || star.y + 0.5 < 300 || star.y + 0.5 >= 700) continue;
        ++inside;
        EXPECT_TRUE(hasStarAt(part, star.x - 400, star.y - 300)) << star.x << ", " << star.y;
    }
    EXPECT_GT(inside, 0u);
    EXPECT_EQ(part.stars.size(), inside);

    ExposureRequest binned = request;
    binned.binning = 2;
    const SimImage two = takeExposure(binned, dir / "bin2.fit");
    for (const SimStar& star : full.stars) {
        EXPECT_TRUE(hasStarAt(two, (star.x + 0.5) / 2 - 0.5, (star.y + 0.5) / 2 - 0.5)) << star.x << ", " << star.y;
    }
}

TEST(ImagingTest, NoStarsAtOrBelowTheHorizon) {
    TempDir dir;
    for (const double altitude : {0.0, -10.0}) {
        ExposureRequest request = baseRequest();
        request.truth.altitudeDeg = altitude;
        request.exposureSeconds = 300;
        const SimImage image = takeExposure(request, dir / "low.fit");
        EXPECT_TRUE(image.stars.empty()) << altitude;
        EXPECT_TRUE(std::filesystem::is_regular_file(image.path));
    }
}

struct SizeCase {
    int binning, subLeft, subTop, subWidth, subHeight;
    int width, height;
};

class ImageSizeTest : public ::testing::TestWithParam<SizeCase> {};

TEST_P(ImageSizeTest, SizeFollowsBinningAndSubframe) {
    TempDir dir;
    const SizeCase& c = GetParam();
    ExposureRequest request = baseRequest();
    request.binning = c.binning;
    request.subLeft = c.subLeft;
    request.subTop = c.subTop;
    request.subWidth = c.subWidth;
    request.subHeight = c.subHeight;
    const SimImage image = takeExposure(request, dir / "size.fit");
    EXPECT_EQ(image.width, c.width);
    EXPECT_EQ(image.height, c.height);
    FitsReader fits(image.path);
    EXPECT_EQ(fits.whole("NAXIS1"), c.width);
    EXPECT_EQ(fits.whole("NAXIS2"), c.height);
    for (const SimStar& star : image.stars) {
        EXPECT_GE(star.x, -0.5);
        EXPECT_LT(star.x, c.width - 0.5);
        EXPECT_GE(star.y, -0.5);
        EXPECT_LT(star.y, c.height - 0.5);
        EXPECT_GT(star.flux, 0);
    }
}

INSTANTIATE_TEST_SUITE_P(ImagingTest, ImageSizeTest,
                         ::testing::Values(SizeCase{1, 0, 0, 0, 0, 1530, 1020}, SizeCase{2, 0, 0, 0, 0, 765, 510},
                                           SizeCase{3, 0, 0, 0, 0, 510, 340}, SizeCase{1, 100, 50, 200, 150, 200, 150},
                                           SizeCase{2, 700, 500, 200, 100, 65, 10},
                                           SizeCase{1, 0, 0, 1530, 0, 1530, 1020}));

TEST(ImagingTest, SubframeOutsideTheChipIsRefused) {
    TempDir dir;
    ExposureRequest request = baseRequest();
    request.subLeft = 2000;
    request.subWidth = 100;
    request.subHeight = 100;
    EXPECT_NE(errorOf([&] { takeExposure(request, dir / "off.fit"); }).number(), 0);
}

TEST(ImagingTest, HeaderCarriesTheExposureDetails) {
    TempDir dir;
    ExposureRequest request = baseRequest();
    request.exposureSeconds = 12.5;
    request.binning = 2;
    const SimImage image = takeExposure(request, dir / "header.fit");
    FitsReader fits(image.path);
    EXPECT_DOUBLE_EQ(fits.real("EXPOSURE"), 12.5);
    EXPECT_EQ(fits.whole("XBINNING"), 2);
    EXPECT_EQ(fits.whole("YBINNING"), 2);
    EXPECT_EQ(fits.text("FILTER"), "Red");
    EXPECT_EQ(fits.text("DATE-OBS"), "2026-12-15T03:45:00");
    EXPECT_EQ(fits.whole("BITPIX"), 16);
    EXPECT_FALSE(fits.has("CTYPE1"));

    request.filter.clear();
    const SimImage clear = takeExposure(request, dir / "clear.fit");
    FitsReader clearFits(clear.path);
    EXPECT_FALSE(clearFits.has("FILTER"));
}

TEST(ImagingTest, StarsShowInThePixelsWhereTheRecordPutsThem) {
    TempDir dir;
    const SimImage image = takeExposure(smallChipRequest(), dir / "pixels.fit");
    // The brightest star whose spot mirrored top to bottom is clear of stars:
    // there the pixels must be background, or the rows were flipped.
    const auto mirrorClear = [&](const SimStar& star) {
        const double mirroredY = image.height - 1 - star.y;
        if (std::abs(mirroredY - star.y) < 10) return false;
        return std::none_of(image.stars.begin(), image.stars.end(), [&](const SimStar& s) {
            return std::abs(s.x - star.x) < 8 && std::abs(s.y - mirroredY) < 8;
        });
    };
    const SimStar* chosen = nullptr;
    for (const SimStar& star : image.stars) {
        if (mirrorClear(star) && (!chosen || star.flux > chosen->flux)) chosen = &star;
    }
    ASSERT_NE(chosen, nullptr);

    const std::vector<std::uint16_t> pixels = FitsReader(image.path).pixels();
    std::vector<std::uint16_t> sorted = pixels;
    std::nth_element(sorted.begin(), sorted.begin() + sorted.size() / 2, sorted.end());
    const double median = sorted[sorted.size() / 2];
    std::vector<double> deviations;
    for (const std::uint16_t p : pixels) deviations.push_back(std::abs(p - median));
    std::nth_element(deviations.begin(), deviations.begin() + deviations.size() / 2, deviations.end());
    const double spread = deviations[deviations.size() / 2];
    ASSERT_GT(spread, 0) << "no noise in the background";

    const auto at = [&](double x, double y) {
        const long col = std::lround(x), row = std::lround(y);
        return static_cast<double>(pixels[static_cast<std::size_t>(row * image.width + col)]);
    };
    EXPECT_GT(at(chosen->x, chosen->y), median + 20 * spread);
    EXPECT_LT(at(chosen->x, image.height - 1 - chosen->y), median + 10 * spread);
}

TEST(ImagingTest, WritingIntoAMissingFolderFailsNamingTheFile) {
    TempDir dir;
    const std::string path = dir / "missing/MAP.00000001.FIT";
    const AutomationError error = errorOf([&] { takeExposure(baseRequest(), path); });
    EXPECT_NE(error.number(), 0);
    EXPECT_NE(error.description().find(path), std::string::npos) << error.description();
}

TEST(ImagingTest, AnExistingFileIsReplaced) {
    TempDir dir;
    const std::string path = dir / "MAP.00000001.FIT";
    writeAll(path, "not a FITS file");
    const SimImage image = takeExposure(baseRequest(), path);
    FitsReader fits(path);
    EXPECT_EQ(fits.whole("NAXIS1"), image.width);
    std::size_t entries = 0;
    for ([[maybe_unused]] const auto& entry : std::filesystem::directory_iterator(dir.path())) ++entries;
    EXPECT_EQ(entries, 1u) << "a temporary file was left behind";
}

// ---- Plate solving --------------------------------------------------------

struct SolveCase {
    const char* name;
    int binning;
    double scaleFactor;     // given scale / (pixel scale x binning)
    int minStarsOverCount;  // minimum stars = stars caught + this
    bool accepted;
};

class SolveTest : public ::testing::TestWithParam<SolveCase> {};

TEST_P(SolveTest, SolvesOnlyWithEnoughStarsAndAScaleNearTheTruth) {
    TempDir dir;
    const SolveCase& c = GetParam();
    ExposureRequest request = baseRequest();
    request.binning = c.binning;
    SimImage image = takeExposure(request, dir / "solve.fit");
    ASSERT_GT(image.stars.size(), 2u);
    const double given = c.scaleFactor * request.pixelScale * c.binning;
    const int minStars = static_cast<int>(image.stars.size()) + c.minStarsOverCount;
    const AutomationError error = errorOf([&] { solve(image, given, minStars, 3); });
    if (c.accepted) {
        EXPECT_EQ(error.number(), 0) << error.description();
        EXPECT_TRUE(image.solved);
        EXPECT_DOUBLE_EQ(image.solvedScale, request.pixelScale * c.binning);
    } else {
        EXPECT_EQ(error.number(), kSolveFailed);
        EXPECT_EQ(error.description().rfind("Plate solve failed: ", 0), 0u) << error.description();
        EXPECT_GT(error.description().size(), std::string("Plate solve failed: ").size());
        EXPECT_FALSE(image.solved);
        EXPECT_FALSE(FitsReader(image.path).has("CTYPE1"));
    }
}

INSTANTIATE_TEST_SUITE_P(ImagingTest, SolveTest,
                         ::testing::Values(SolveCase{"TooFewStars", 1, 1.0, 1, false},
                                           SolveCase{"JustEnoughStars", 1, 1.0, 0, true},
                                           SolveCase{"Scale25PercentHigh", 1, 1.25, -1, false},
                                           SolveCase{"Scale25PercentLow", 1, 0.75, -1, false},
                                           SolveCase{"Scale15PercentHigh", 1, 1.15, -1, true},
                                           SolveCase{"Scale15PercentLow", 1, 0.85, -1, true},
                                           SolveCase{"Binned2UnbinnedScale", 2, 0.5, -1, false},
                                           SolveCase{"Binned2BinnedScale", 2, 1.0, -1, true}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(ImagingTest, SolvedCentreAndAngleAreNearTheTruth) {
    TempDir dir;
    struct Truth {
        double ra, dec, angle;
    };
    for (const Truth& t :
         {Truth{5.5, 30, 0}, Truth{0.001, -60, 359.99}, Truth{23.999, 89.5, 180}, Truth{12, -5, 90.5}}) {
        for (std::uint64_t seed = 1; seed <= 5; ++seed) {
            ExposureRequest request = baseRequest();
            request.truth.raHours = t.ra;
            request.truth.decDeg = t.dec;
            request.truth.positionAngleDeg = t.angle;
            SimImage image = takeExposure(request, dir / "centre.fit");
            solve(image, request.pixelScale, 1, seed);
            EXPECT_LT(separationArcsec(image.solvedRaHours, image.solvedDecDeg, t.ra, t.dec), 5.0)
                << t.ra << " " << t.dec << " seed " << seed;
            EXPECT_GE(image.solvedRaHours, 0);
            EXPECT_LT(image.solvedRaHours, 24);
            EXPECT_LT(angleDifferenceDeg(image.solvedNorthAngleDeg, t.angle), 0.1);
            EXPECT_GE(image.solvedNorthAngleDeg, 0);
            EXPECT_LT(image.solvedNorthAngleDeg, 360);
        }
    }
}

SimImage solvedImage(const TempDir& dir, double raHours, double decDeg, double angle) {
    ExposureRequest request = baseRequest();
    request.truth.raHours = raHours;
    request.truth.decDeg = decDeg;
    request.truth.positionAngleDeg = angle;
    SimImage image = takeExposure(request, dir / "solved.fit");
    solve(image, request.pixelScale, 1, 11);
    return image;
}

TEST(ImagingTest, CentrePixelGivesTheSolvedCentre) {
    TempDir dir;
    const SimImage image = solvedImage(dir, 5.5, 30, 37);
    const std::vector<double> centre = pixelToRaDec(image, (image.width - 1) / 2.0, (image.height - 1) / 2.0);
    ASSERT_EQ(centre.size(), 2u);
    EXPECT_NEAR(centre[0], image.solvedRaHours, 1e-9);
    EXPECT_NEAR(centre[1], image.solvedDecDeg, 1e-9);
}

struct OffsetCase {
    double northAngle;
    double dx, dy;           // pixels from the centre
    double skyDirectionDeg;  // position angle of the offset pixel from the centre
};

class PixelOffsetTest : public ::testing::TestWithParam<OffsetCase> {};

TEST_P(PixelOffsetTest, OffsetPixelLiesAtScaleTimesPixelsInTheRightDirection) {
    TempDir dir;
    const OffsetCase& c = GetParam();
    const SimImage image = solvedImage(dir, 5.5, 30, c.northAngle);
    const double cx = (image.width - 1) / 2.0, cy = (image.height - 1) / 2.0;
    const std::vector<double> point = pixelToRaDec(image, cx + c.dx, cy + c.dy);
    ASSERT_EQ(point.size(), 2u);
    const double pixels = std::hypot(c.dx, c.dy);
    EXPECT_NEAR(separationArcsec(image.solvedRaHours, image.solvedDecDeg, point[0], point[1]),
                image.solvedScale * pixels, 0.01);
    EXPECT_LT(angleDifferenceDeg(positionAngleDeg(image.solvedRaHours, image.solvedDecDeg, point[0], point[1]),
                                 c.skyDirectionDeg),
              0.2);
}

// North angle 0: north up, east left. North angle 90: east up, north right.
INSTANTIATE_TEST_SUITE_P(ImagingTest, PixelOffsetTest,
                         ::testing::Values(OffsetCase{0, 0, -100, 0}, OffsetCase{0, 100, 0, 270},
                                           OffsetCase{0, 0, 100, 180}, OffsetCase{0, -100, 0, 90},
                                           OffsetCase{90, 0, -100, 90}, OffsetCase{90, 100, 0, 0},
                                           OffsetCase{90, -100, 0, 180}, OffsetCase{0, 100, -100, 315}));

TEST(ImagingTest, RaStaysWithinTheDayAcrossZero) {
    TempDir dir;
    // West of RA 0 and east of RA 24 wrap round.
    const SimImage nearZero = solvedImage(dir, 0.0005, 0, 0);
    const std::vector<double> west = pixelToRaDec(nearZero, nearZero.width - 1, nearZero.height / 2.0);
    EXPECT_GT(west[0], 23.9);
    EXPECT_LT(west[0], 24.0);
    const SimImage nearDayEnd = solvedImage(dir, 23.9995, 0, 0);
    const std::vector<double> east = pixelToRaDec(nearDayEnd, 0, nearDayEnd.height / 2.0);
    EXPECT_GE(east[0], 0.0);
    EXPECT_LT(east[0], 0.1);
}

TEST(ImagingTest, PixelToRaDecNeedsASolvedImage) {
    TempDir dir;
    const SimImage image = takeExposure(baseRequest(), dir / "unsolved.fit");
    const AutomationError error = errorOf([&] { pixelToRaDec(image, 10, 10); });
    EXPECT_NE(error.number(), 0);
    EXPECT_FALSE(error.description().empty());
}

TEST(ImagingTest, SolveWritesAWcsThatAgreesWithPixelToRaDecAndKeepsThePixels) {
    TempDir dir;
    ExposureRequest request = baseRequest();
    request.truth.positionAngleDeg = 30;
    SimImage image = takeExposure(request, dir / "wcs.fit");
    const std::vector<std::uint16_t> before = FitsReader(image.path).pixels();
    solve(image, request.pixelScale, 1, 5);

    FitsReader fits(image.path);
    EXPECT_EQ(fits.text("CTYPE1"), "RA---TAN");
    EXPECT_EQ(fits.text("CTYPE2"), "DEC--TAN");
    EXPECT_NEAR(fits.real("CRVAL1"), image.solvedRaHours * 15, 1e-9);
    EXPECT_NEAR(fits.real("CRVAL2"), image.solvedDecDeg, 1e-9);
    EXPECT_DOUBLE_EQ(fits.real("EXPOSURE"), request.exposureSeconds);
    EXPECT_EQ(fits.pixels(), before);

    // A FITS reader's view of pixel (x, y) = FITS (x + 1, y + 1), through the CD matrix.
    const double x = 200, y = 900;
    const double p1 = x + 1 - fits.real("CRPIX1"), p2 = y + 1 - fits.real("CRPIX2");
    const double xi = (fits.real("CD1_1") * p1 + fits.real("CD1_2") * p2) * ERFA_DD2R;
    const double eta = (fits.real("CD2_1") * p1 + fits.real("CD2_2") * p2) * ERFA_DD2R;
    double ra = 0, dec = 0;
    eraTpsts(xi, eta, fits.real("CRVAL1") * ERFA_DD2R, fits.real("CRVAL2") * ERFA_DD2R, &ra, &dec);
    const std::vector<double> expected = pixelToRaDec(image, x, y);
    EXPECT_LT(separationArcsec(eraAnp(ra) * ERFA_DR2D / 15, dec * ERFA_DR2D, expected[0], expected[1]), 1e-3);
}

// ---- Resize and save ------------------------------------------------------

TEST(ImagingTest, ResizeMovesTheStarsAndRewritesTheFile) {
    TempDir dir;
    const ExposureRequest request = baseRequest();
    SimImage image = takeExposure(request, dir / "st6.fit");
    solve(image, request.pixelScale, 1, 2);
    const SimImage original = image;
    resize(image, 319, 242);

    EXPECT_EQ(image.width, 319);
    EXPECT_EQ(image.height, 242);
    ASSERT_EQ(image.stars.size(), original.stars.size());
    for (std::size_t i = 0; i < image.stars.size(); ++i) {
        EXPECT_NEAR((image.stars[i].x + 0.5) / 319, (original.stars[i].x + 0.5) / original.width, 1e-12);
        EXPECT_NEAR((image.stars[i].y + 0.5) / 242, (original.stars[i].y + 0.5) / original.height, 1e-12);
    }
    FitsReader fits(image.path);
    EXPECT_EQ(fits.whole("NAXIS1"), 319);
    EXPECT_EQ(fits.whole("NAXIS2"), 242);
    EXPECT_DOUBLE_EQ(fits.real("EXPOSURE"), request.exposureSeconds);
    // The old solution no longer fits the pixels.
    EXPECT_FALSE(image.solved);
    EXPECT_FALSE(fits.has("CTYPE1"));
}

TEST(ImagingTest, SaveRewritesTheFileFromTheRecord) {
    TempDir dir;
    const ExposureRequest request = baseRequest();
    SimImage image = takeExposure(request, dir / "saved.fit");
    solve(image, request.pixelScale, 1, 2);
    const std::vector<std::uint16_t> pixels = FitsReader(image.path).pixels();
    std::filesystem::remove(image.path);

    save(image);
    FitsReader fits(image.path);
    EXPECT_EQ(fits.pixels(), pixels);
    EXPECT_EQ(fits.text("FILTER"), "Red");
    EXPECT_EQ(fits.text("CTYPE1"), "RA---TAN");
    EXPECT_NEAR(fits.real("CRVAL2"), image.solvedDecDeg, 1e-9);
}

// ---- Image numbers --------------------------------------------------------

}  // namespace
}  // namespace vantrel::sim
