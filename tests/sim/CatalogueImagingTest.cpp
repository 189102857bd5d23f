// The simulated camera photographing catalogue stars: where on the chip a
// star lands for the pointing, position angle, binning and subframe; how
// bright it is; and the mount's position in the header.
#include "sim/Imaging.h"
#include "solve/WcsSolution.h"

#include "support/TempDirs.h"

#include <gtest/gtest.h>

#include <erfa.h>
#include <erfam.h>
#include <cmath>

namespace vantrel::sim {
namespace {

using test::TempDir;

constexpr double kCentreRa = 150, kCentreDec = 40;

ExposureRequest catalogueRequest(double positionAngle) {
    ExposureRequest request;
    request.truth.altitudeDeg = 70;
    request.exposureSeconds = 10;
    request.chipWidth = 400;
    request.chipHeight = 300;
    request.pixelScale = 4;
    request.typicalStars = 60;
    CatalogueField field;
    field.centre = {kCentreRa, kCentreDec};
    field.positionAngleDeg = positionAngle;
    request.catalogue = field;
    return request;
}

// A star `pixels` unbinned pixels from the centre towards position angle `towards`.
CatalogueStar starAt(double towards, double pixels, double scale, double magnitude) {
    const double distance = pixels * scale * ERFA_DAS2R;
    const double angle = towards * ERFA_DD2R;
    double ra = 0, dec = 0;
    eraTpsts(distance * std::sin(angle), distance * std::cos(angle), kCentreRa * ERFA_DD2R, kCentreDec * ERFA_DD2R, &ra,
             &dec);
    return {eraAnp(ra) * ERFA_DR2D, dec * ERFA_DR2D, magnitude};
}

struct PlaceCase {
    const char* name;
    double positionAngle;
    int binning;
    int subLeft, subTop, subWidth, subHeight;  // binned; width 0 = full frame
};

class CataloguePlacementTest : public ::testing::TestWithParam<PlaceCase> {};

TEST_P(CataloguePlacementTest, UpIsThePositionAngleAndRightIsNinetyDegreesLess) {
    const PlaceCase& c = GetParam();
    ExposureRequest request = catalogueRequest(c.positionAngle);
    request.binning = c.binning;
    request.subLeft = c.subLeft;
    request.subTop = c.subTop;
    request.subWidth = c.subWidth;
    request.subHeight = c.subHeight;
    request.typicalStars = 1;  // few synthetic stars; the catalogue's come first
    request.catalogue->stars = {starAt(c.positionAngle, 60, 4, 8), starAt(c.positionAngle - 90, 40, 4, 9),
                                starAt(c.positionAngle + 180, 2000, 4, 8)};  // the last is off the chip
    TempDir folder;
    const SimImage image = takeExposure(request, folder.path() + "/c.fit");
    // The chip's centre, in the image's pixels.
    const double cx = 200.0 / c.binning - c.subLeft - 0.5, cy = 150.0 / c.binning - c.subTop - 0.5;
    ASSERT_GE(image.stars.size(), 2u);
    EXPECT_NEAR(image.stars[0].x, cx, 1e-6);
    EXPECT_NEAR(image.stars[0].y, cy - 60.0 / c.binning, 1e-6);
    EXPECT_NEAR(image.stars[1].x, cx + 40.0 / c.binning, 1e-6);
    EXPECT_NEAR(image.stars[1].y, cy, 1e-6);
    for (std::size_t i = 2; i < image.stars.size(); ++i)
        EXPECT_LT(image.stars[i].flux, image.stars[1].flux) << "only synthetic stars follow, all fainter";
}

INSTANTIATE_TEST_SUITE_P(Imaging, CataloguePlacementTest,
                         ::testing::Values(PlaceCase{"NorthUp", 0, 1, 0, 0, 0, 0},
                                           PlaceCase{"EastUp", 90, 1, 0, 0, 0, 0},
                                           PlaceCase{"Turned200", 200, 1, 0, 0, 0, 0},
                                           PlaceCase{"Binned", 30, 2, 0, 0, 0, 0},
                                           PlaceCase{"Subframe", 315, 1, 100, 50, 200, 200}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(CatalogueImaging, BrighterStarsGiveMoreLightAndShortExposuresMissFaintOnes) {
    ExposureRequest request = catalogueRequest(0);
    request.typicalStars = 1;
    request.catalogue->stars = {starAt(0, 50, 4, 7), starAt(90, 50, 4, 9), starAt(180, 50, 4, 12.5)};
    TempDir folder;
    const SimImage deep = takeExposure(request, folder.path() + "/deep.fit");
    ASSERT_GE(deep.stars.size(), 3u);
    // Two magnitudes: a factor of about 6.3.
    EXPECT_NEAR(deep.stars[0].flux / deep.stars[1].flux, std::pow(10.0, 0.8), 1e-6);
    EXPECT_GT(deep.stars[1].flux, deep.stars[2].flux);

    request.exposureSeconds = 1;
    const SimImage shallow = takeExposure(request, folder.path() + "/shallow.fit");
    ASSERT_GE(shallow.stars.size(), 2u);
    EXPECT_NEAR(shallow.stars[1].x, deep.stars[1].x, 1e-9) << "the magnitude 9 star is still caught";
    EXPECT_NEAR(shallow.stars[1].y, deep.stars[1].y, 1e-9);
    for (std::size_t i = 2; i < shallow.stars.size(); ++i)
        EXPECT_GT(std::hypot(shallow.stars[i].x - deep.stars[2].x, shallow.stars[i].y - deep.stars[2].y), 0.5)
            << "the magnitude 12.5 star is lost in a 1 s exposure";
}

TEST(CatalogueImaging, SyntheticStarsStayFainterThanTheCatalogues) {
    ExposureRequest request = catalogueRequest(0);
    request.typicalStars = 400;
    request.catalogue->stars = {starAt(0, 10, 4, 12)};
    TempDir folder;
    const SimImage image = takeExposure(request, folder.path() + "/f.fit");
    ASSERT_GT(image.stars.size(), 50u);
    for (std::size_t i = 1; i < image.stars.size(); ++i) EXPECT_LE(image.stars[i].flux, image.stars[0].flux);
}

TEST(CatalogueImaging, TheHeaderCarriesTheMountsPositionWhenKnown) {
    ExposureRequest request = catalogueRequest(0);
    TempDir folder;
    EXPECT_FALSE(readPointingHint(takeExposure(request, folder.path() + "/a.fit").path).has_value());
    request.mountPointing = SkyPosition{151.25, 39.5};
    const auto hint = readPointingHint(takeExposure(request, folder.path() + "/b.fit").path);
    ASSERT_TRUE(hint.has_value());
    EXPECT_DOUBLE_EQ(hint->first, 151.25);
    EXPECT_DOUBLE_EQ(hint->second, 39.5);
}

}  // namespace
}  // namespace vantrel::sim
