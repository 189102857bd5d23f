// A mount far off, never synced: every frame lies 6 degrees from where the
// mount says it points, beyond the solver's first search around it, and a
// short run with the real solver still maps every point.
#include "astrometry/RealSolverRun.h"
#include "model/ModelFile.h"
#include "solve/EquinoxOfDate.h"

#include <gtest/gtest.h>

#include <erfa.h>
#include <erfam.h>
#include <algorithm>
#include <memory>
#include <thread>
#include <vector>

namespace vantrel::test {
namespace {

double separationDeg(double raA, double decA, double raB, double decB) {
    return eraSeps(raA * ERFA_DD2R, decA * ERFA_DD2R, raB * ERFA_DD2R, decB * ERFA_DD2R) * ERFA_DR2D;
}

class FarOffMountTest : public RealSolverRun {
protected:
    // An index error in hour angle of 6 degrees: near the equator the frames
    // lie about 6 degrees from the mount's position, the hint.
    void SetUp() override { startWith({{"IH", "21600"}}); }
};

TEST_F(FarOffMountTest, ShortRunMapsEveryPointSixDegreesFromTheMount) {
    // Low in the south, declinations from about -9 to -1 degrees.
    points({{180, 30}, {150, 25}, {210, 25}, {120, 20}});
    ASSERT_EQ(goClicked(ctx), RunOutcome::Completed) << ctx.main.errorsPane.text();
    EXPECT_EQ(ctx.state.mappedCount, 4) << ctx.main.errorsPane.text();
    EXPECT_EQ(ctx.main.errorsPane.text(), "");

    // Each frame solved where the optics really pointed, not somewhere near the hint.
    ASSERT_EQ(images.size(), 4u);
    for (const auto& image : images) {
        SCOPED_TRACE(image->path);
        ASSERT_TRUE(image->wcs.has_value());
        ASSERT_TRUE(image->request.catalogue.has_value());
        const SkyPosition truth = image->request.catalogue->centre;
        EXPECT_LT(separationDeg(image->wcs->crval1, image->wcs->crval2, truth.raDeg, truth.decDeg) * 3600, 16);
    }
    // Every recorded offset is beyond the first search's 5 degrees.
    const model::ModelFileContents model = model::readModelText(readAll(data / "Vantrel/Simulator/model.csv"));
    ASSERT_EQ(model.records.size(), 4u);
    for (const model::ModelRecord& r : model.records) {
        const ModelPoint& p = r.point;
        const double offset = separationDeg(p.mountRaHours * 15, p.mountDecDeg, p.solvedRaHours * 15, p.solvedDecDeg);
        EXPECT_GT(offset, 5.5) << r.line;
        EXPECT_LT(offset, 6.1) << r.line;
    }
}

}  // namespace
}  // namespace vantrel::test
