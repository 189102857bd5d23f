// A whole mapping run on the simulated observatory, its camera photographing
// the catalogue and astrometry.net solving every frame: each solution is
// compared with the simulator's hidden truth.
#include "astrometry/RealSolverRun.h"
#include "solve/EquinoxOfDate.h"

#include <gtest/gtest.h>

#include <erfa.h>
#include <erfam.h>
#include <algorithm>
#include <cmath>
#include <memory>
#include <thread>
#include <vector>

namespace vantrel::test {
namespace {

double separationArcsec(SkyPosition a, SkyPosition b) {
    return eraSeps(a.raDeg * ERFA_DD2R, a.decDeg * ERFA_DD2R, b.raDeg * ERFA_DD2R, b.decDeg * ERFA_DD2R) * ERFA_DR2D *
           3600.0;
}

// How close astrometry.net comes: most frames within half an arc second and
// 0.02 degrees, but now and then one solved by a coarse index from a dozen or
// so stars is 5" or 0.07 degrees out (under a pixel at the frame's corner).
// So each frame must lie within two pixels, centre and corners, and the
// medians catch a steady error, such as half a pixel lost between our pixel
// convention and the solver's, or a frame turned a little.
constexpr double kPixelArcsec = 8;           // the simulated camera's, set below
constexpr double kHalfDiagonalPixels = 640;  // of 1024 x 768
constexpr double kCentreToleranceArcsec = 2 * kPixelArcsec;
constexpr double kAngleToleranceDeg = 2 / kHalfDiagonalPixels * ERFA_DR2D;
constexpr double kMedianCentreToleranceArcsec = 1;
constexpr double kMedianAngleToleranceDeg = 0.02;

double median(std::vector<double> values) {
    std::nth_element(values.begin(), values.begin() + static_cast<std::ptrdiff_t>(values.size() / 2), values.end());
    return values[values.size() / 2];
}

double angleApart(double a, double b) {
    const double d = std::fmod(std::fabs(a - b), 360.0);
    return std::min(d, 360.0 - d);
}

class AstrometryRunTest : public RealSolverRun {
protected:
    // A rehearsal set-up: a German mount with real pointing errors, the
    // camera turned 20 degrees.
    void SetUp() override {
        startWith({{"mountType", "gem"},
                   {"northAngle", "20"},
                   {"IH", "300"},
                   {"ID", "-200"},
                   {"CH", "60"},
                   {"NP", "30"},
                   {"MA", "90"},
                   {"ME", "-60"},
                   {"noise", "5"}});
    }
};

TEST_F(AstrometryRunTest, EightPointsAllMappedEachSolvedWhereTheOpticsReallyPointed) {
    points({{30, 40}, {80, 65}, {130, 35}, {175, 75}, {220, 45}, {265, 30}, {310, 55}, {350, 80}});
    ASSERT_EQ(goClicked(ctx), RunOutcome::Completed) << ctx.main.errorsPane.text();
    EXPECT_EQ(ctx.state.mappedCount, 8) << ctx.main.errorsPane.text();
    EXPECT_EQ(ctx.main.errorsPane.text(), "");

    ASSERT_EQ(images.size(), 8u);
    bool flipped = false, unflipped = false;
    std::vector<double> centreErrors, angleErrors;
    for (const auto& image : images) {
        SCOPED_TRACE(image->path);
        ASSERT_TRUE(image->wcs.has_value()) << "solved by astrometry.net";
        ASSERT_TRUE(image->request.catalogue.has_value()) << "catalogue stars in the frame";
        const sim::CatalogueField& truth = *image->request.catalogue;
        // The solution (J2000) against the true pointing in J2000.
        centreErrors.push_back(separationArcsec({image->wcs->crval1, image->wcs->crval2}, truth.centre));
        EXPECT_LT(centreErrors.back(), kCentreToleranceArcsec);
        angleErrors.push_back(angleApart(image->wcs->northAngle(), truth.positionAngleDeg));
        EXPECT_LT(angleErrors.back(), kAngleToleranceDeg);
        EXPECT_FALSE(image->wcs->mirrored());
        // The centre of date that AutoMap records, against the true pointing of date.
        EXPECT_LT(separationArcsec({image->solvedRaHours * 15, image->solvedDecDeg},
                                   {image->request.truth.raHours * 15, image->request.truth.decDeg}),
                  kCentreToleranceArcsec);
        // The mount's own idea was well off: the solution did not come from the hint.
        ASSERT_TRUE(image->request.mountPointing.has_value());
        EXPECT_GT(separationArcsec(*image->request.mountPointing, truth.centre), 30);
        EXPECT_GE(image->matched.size(), 5u) << "matched with the catalogue, not by chance";
        flipped |= angleApart(image->request.truth.positionAngleDeg, 200) < 1e-9;
        unflipped |= angleApart(image->request.truth.positionAngleDeg, 20) < 1e-9;
    }
    EXPECT_TRUE(flipped && unflipped) << "points on both sides of the meridian";
    EXPECT_LT(median(centreErrors), kMedianCentreToleranceArcsec);
    EXPECT_LT(median(angleErrors), kMedianAngleToleranceDeg);
}

}  // namespace
}  // namespace vantrel::test
