// The real solver on one simulated frame: a scale 30 % off finds no
// solution, and Stop ends a solve in progress.
#include "astrometry/SolveFieldPresence.h"
#include "observatory/PointingModelFile.h"
#include "platform/AutomationError.h"
#include "platform/AutomationErrors.h"
#include "sim/SimFixture.h"
#include "solve/AstrometrySolver.h"

#include <gtest/gtest.h>

#include <chrono>
#include <thread>

namespace vantrel::test {
namespace {

class SolveFailureTest : public SimFixture {
protected:
    void SetUp() override {
        if (const std::string missing = missingSolver(); !missing.empty()) GTEST_SKIP() << missing;
        setting("chipWidth", "1024");
        setting("chipHeight", "768");
        setting("pixelScale", "8");
        store.set("Corvane Vantrel II", "Observatory", "solver", "astrometry");
        events.onWait = [] { std::this_thread::sleep_for(std::chrono::milliseconds(2)); };
    }
    std::unique_ptr<ImageObject> frame() {
        auto t = telescope();
        slewAndWait(*t, 200, 50);
        auto c = camera();
        return exposeAndAttach(*c);
    }
};

TEST_F(SolveFailureTest, TheRightScaleSolvesAndAScaleThirtyPercentOffDoesNot) {
    // A mount known to point within a degree: a search around it that finds
    // nothing is not made again wider (without a point to go by it would be
    // made blind, and a blind search at the wrong scale runs to the time limit).
    ModelPoint known;
    known.mountRaHours = 3;
    known.solvedRaHours = 3 + 1.0 / 15;
    appendModelPoint(world().modelPath(), known);
    auto image = frame();
    image->ScaleInArcsecondsPerPixel(8 * 1.3);
    std::string description;
    EXPECT_EQ(errorNumber([&] { image->InsertWCS(true); }, &description), errnum::NoSolution);
    EXPECT_NE(description.find("No astrometric solution"), std::string::npos) << description;
    EXPECT_EQ(errorNumber([&] { image->NorthAngle(); }), errnum::NoNorthAngle);

    image->ScaleInArcsecondsPerPixel(8);
    image->InsertWCS(true);
    EXPECT_NEAR(image->NorthAngle(), world().lastImage()->request.catalogue->positionAngleDeg, 0.05);
}

TEST_F(SolveFailureTest, StopEndsASolveInProgress) {
    auto image = frame();
    image->ScaleInArcsecondsPerPixel(8 * 1.3);  // a search that would run for seconds
    const auto start = std::chrono::steady_clock::now();
    solveStopRequested = [start] { return std::chrono::steady_clock::now() - start > std::chrono::milliseconds(500); };
    std::string description;
    EXPECT_EQ(errorNumber([&] { image->InsertWCS(true); }, &description), errnum::NoSolution);
    EXPECT_NE(description.find("was stopped"), std::string::npos) << description;
}

}  // namespace
}  // namespace vantrel::test
