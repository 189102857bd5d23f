// The simulated image object with solver "astrometry": InsertWCS runs
// solve-field (a stand-in first on the PATH) with the scale given and the
// mount's position from the image's header, and the image then answers from
// that solution.
#include "platform/AutomationErrors.h"
#include "sim/FitsFile.h"
#include "sim/SimFixture.h"
#include "solve/AstrometrySolver.h"
#include "solve/EquinoxOfDate.h"
#include "solve/WcsSolution.h"
#include "support/FakeSolveFieldOnPath.h"
#include "support/Fakes.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <thread>

namespace vantrel::test {
namespace {

class SimAstrometryTest : public SimFixture {
protected:
    SimAstrometryTest() {
        setenv("FAKE_SOLVE_ANGLE", "30", 1);
        setenv("FAKE_SOLVE_STARS", "5", 1);
        setting("chipWidth", "1024");
        setting("chipHeight", "768");
        setting("pixelScale", "8");
        setting("catalogueFolder", solveField.emptyFolder());  // no index files: the synthetic field
        store.set("Corvane Vantrel II", "Observatory", "solver", "astrometry");
    }
    std::string argument(const std::string& option) const { return solveField.argument(option); }
    // An image taken at az 120, alt 50 and attached.
    std::unique_ptr<ImageObject> pictureAt120By50() {
        auto t = telescope();
        slewAndWait(*t, 120, 50);
        auto c = camera();
        return exposeAndAttach(*c);
    }

    FakeSolveFieldOnPath solveField;
};

TEST_F(SimAstrometryTest, SolvesWithTheGivenScaleAndTheHeaderHintThenAnswersFromTheSolution) {
    auto image = pictureAt120By50();
    const auto hint = readPointingHint(image->Path());
    ASSERT_TRUE(hint.has_value()) << "the camera writes the mount's position into the header";
    // The header's hint is the mount's reported position, in J2000.
    auto t = telescope();
    t->GetRaDec();
    const SkyPosition mountJ2000 = ofDateToJ2000({t->dRA() * 15, t->dDec()}, clock.time);
    EXPECT_LT(separationArcsec(hint->first / 15, hint->second, mountJ2000.raDeg / 15, mountJ2000.decDeg), 1);

    image->ScaleInArcsecondsPerPixel(8);
    image->InsertWCS(true);
    EXPECT_EQ(argument("--scale-low"), "7.2");
    EXPECT_EQ(argument("--scale-high"), "8.8");
    EXPECT_NEAR(std::stod(argument("--ra")), hint->first, 1e-6);
    EXPECT_NEAR(std::stod(argument("--dec")), hint->second, 1e-6);

    // The stand-in solves at the hint, turned 30 degrees, with 5 matched stars.
    EXPECT_NEAR(image->NorthAngle(), 30, 1e-9);
    const std::vector<double> xs = image->WCSArray(0);
    ASSERT_EQ(xs.size(), 5u);
    EXPECT_DOUBLE_EQ(xs[0], 9);  // FITS x 10, counted from 0
    EXPECT_DOUBLE_EQ(image->WCSArray(2)[1], 200);
    // The centre pixel is the solution's reference point, in J2000.
    const std::vector<double> centre = image->XYToRADec(511.5, 383.5);
    EXPECT_NEAR(centre[0] * 15, hint->first, 1e-9);
    EXPECT_NEAR(centre[1], hint->second, 1e-9);
    // The header now carries the same solution.
    const WcsSolution written = readWcs(image->Path());
    EXPECT_NEAR(written.crval1, hint->first, 1e-9);
    EXPECT_NEAR(written.northAngle(), 30, 1e-9);
}

TEST_F(SimAstrometryTest, WithoutAGivenScaleTheCamerasScaleIsSearched) {
    auto image = pictureAt120By50();
    image->InsertWCS(true);
    EXPECT_EQ(argument("--scale-low"), "7.2");
}

TEST_F(SimAstrometryTest, AutoMapRecordsTheSolvedCentreOfDate) {
    auto image = pictureAt120By50();
    image->ScaleInArcsecondsPerPixel(8);
    image->InsertWCS(true);
    const std::shared_ptr<sim::SimImage> solved = world().lastImage();
    ASSERT_TRUE(solved && solved->wcs);
    const SkyPosition ofDate = j2000ToOfDate({solved->wcs->crval1, solved->wcs->crval2}, clock.time);
    EXPECT_LT(separationArcsec(solved->solvedRaHours, solved->solvedDecDeg, ofDate.raDeg / 15, ofDate.decDeg), 0.01);
    // The stand-in solves at the hint, where the mount says it is.
    auto t = telescope();
    t->GetRaDec();
    EXPECT_LT(separationArcsec(solved->solvedRaHours, solved->solvedDecDeg, t->dRA(), t->dDec()), 1);
}

TEST_F(SimAstrometryTest, FailuresKeepTheImageUnsolved) {
    struct Case {
        const char* name;
        const char* mode;
        bool onPath;
        std::int32_t number;
    };
    for (const Case& c : {Case{"no solution", "none", true, errnum::NoSolution},
                          Case{"solve-field missing", "solve", false, errnum::SolverMissing}}) {
        SCOPED_TRACE(c.name);
        setenv("FAKE_SOLVE_MODE", c.mode, 1);
        const std::string path = std::getenv("PATH");
        if (!c.onPath) setenv("PATH", solveField.emptyFolder().c_str(), 1);
        auto image = pictureAt120By50();
        EXPECT_EQ(errorNumber([&] { image->InsertWCS(true); }), c.number);
        setenv("PATH", path.c_str(), 1);
        EXPECT_EQ(errorNumber([&] { image->NorthAngle(); }), errnum::NoNorthAngle);
        EXPECT_EQ(errorNumber([&] { image->WCSArray(0); }), errnum::NotSolved);
    }
}

TEST_F(SimAstrometryTest, ResizingDropsTheSolution) {
    auto image = pictureAt120By50();
    image->InsertWCS(true);
    image->Resize(512, 384);
    EXPECT_EQ(errorNumber([&] { image->XYToRADec(1, 1); }), errnum::NotSolved);
    image->Save();
    EXPECT_THROW(readWcs(image->Path()), AutomationError) << "no stale WCS left in the file";
}

}  // namespace
}  // namespace vantrel::test
