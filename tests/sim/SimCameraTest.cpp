#include "platform/AutomationErrors.h"
#include "sim/SimFixture.h"

#include <filesystem>

namespace vantrel::test {
namespace {

using SimCameraTest = SimFixture;

struct BinCase {
    std::int16_t bin;
    std::int32_t width, height;
};

class SimCameraBinTest : public SimFixture, public ::testing::WithParamInterface<BinCase> {};

TEST_P(SimCameraBinTest, ChipSizeAtTheBinning) {
    const BinCase& c = GetParam();
    auto cam = camera();
    if (c.width == 0) {
        EXPECT_EQ(errorNumber([&] { cam->BinX(c.bin); }), errnum::InvalidValue);
        EXPECT_EQ(cam->BinX(), 1);
        return;
    }
    cam->BinX(c.bin);
    cam->BinY(c.bin);
    EXPECT_EQ(cam->BinX(), c.bin);
    EXPECT_EQ(cam->WidthInPixels(), c.width);
    EXPECT_EQ(cam->HeightInPixels(), c.height);
}

INSTANTIATE_TEST_SUITE_P(Sim, SimCameraBinTest,
                         ::testing::Values(BinCase{1, 1530, 1020}, BinCase{2, 765, 510}, BinCase{3, 510, 340},
                                           BinCase{0, 0, 0}, BinCase{4, 0, 0}));

TEST_F(SimCameraTest, ChipFactsNeedConnect) {
    auto cam = backend().createCamera(progids::Camera);
    EXPECT_EQ(errorNumber([&] { cam->WidthInPixels(); }), sim::simerr::NotConnected);
    EXPECT_EQ(errorNumber([&] { cam->takeImage(); }), sim::simerr::NotConnected);
    cam->Connect();
    EXPECT_EQ(cam->WidthInPixels(), 1530);
    EXPECT_EQ(cam->progId(), progids::Camera);
}

TEST_F(SimCameraTest, FilterWheelFromTheSettings) {
    setting("filters", "L, R, G, B");
    auto cam = camera();
    EXPECT_EQ(cam->lNumberFilters(), 4);
    EXPECT_EQ(cam->szFilterName(0), "L");
    EXPECT_EQ(cam->szFilterName(3), "B");
    EXPECT_EQ(errorNumber([&] { cam->szFilterName(4); }), errnum::InvalidValue);
    EXPECT_EQ(errorNumber([&] { cam->FilterIndexZeroBased(4); }), errnum::InvalidValue);
    cam->FilterIndexZeroBased(2);
    auto image = exposeAndAttach(*cam);
    EXPECT_EQ(world().lastImage()->request.filter, "G");
}

TEST_F(SimCameraTest, NoFiltersMeansNoWheel) {
    auto cam = camera();
    EXPECT_EQ(cam->lNumberFilters(), 0);
    EXPECT_EQ(errorNumber([&] { cam->szFilterName(0); }), errnum::InvalidValue);
}

TEST_F(SimCameraTest, HalfSubframeSetAtOneByOneStaysCentredWhenBinnedAgain) {
    auto cam = camera();
    cam->Subframe(true);
    cam->BinX(1);
    cam->BinY(1);
    std::int32_t w = cam->WidthInPixels(), h = cam->HeightInPixels();
    cam->SubframeLeft(382);
    cam->SubframeTop(255);
    cam->SubframeRight(cam->SubframeLeft() + w / 2);
    cam->SubframeBottom(cam->SubframeTop() + h / 2);
    cam->BinX(2);
    cam->BinY(2);
    EXPECT_EQ(cam->SubframeLeft(), 191);
    auto image = exposeAndAttach(*cam);
    const sim::SimImage& taken = *world().lastImage();
    EXPECT_EQ(taken.request.subLeft, 191);
    EXPECT_EQ(taken.request.subTop, 127);
    EXPECT_EQ(taken.width, 382);
    EXPECT_EQ(taken.height, 255);
}

TEST_F(SimCameraTest, SubframeCornerReadsBackWhatTheCameraUses) {
    auto cam = camera();
    cam->SubframeLeft(5000);
    cam->SubframeTop(-20);
    EXPECT_EQ(cam->SubframeLeft(), 1529);
    EXPECT_EQ(cam->SubframeTop(), 0);
    cam->Subframe(true);
    cam->SubframeRight(1400);  // left of the corner used: nothing to expose
    EXPECT_EQ(errorNumber([&] { cam->takeImage(); }), errnum::InvalidValue);
}

TEST_F(SimCameraTest, ExposureLastsItsTimePlusReadout) {
    auto cam = camera();
    cam->lAsynchronous(1);
    cam->takeImage();
    EXPECT_EQ(cam->IsExposureComplete(), 0);
    EXPECT_EQ(cam->ExposureStatus(), "Exposing: 10 s left");
    advance(3.2);
    EXPECT_EQ(cam->ExposureStatus(), "Exposing: 7 s left");
    EXPECT_EQ(errorNumber([&] { cam->takeImage(); }), sim::simerr::Busy);
    advance(7);
    EXPECT_EQ(cam->ExposureStatus(), "Reading out");
    EXPECT_EQ(cam->IsExposureComplete(), 0);
    advance(2);
    EXPECT_NE(cam->IsExposureComplete(), 0);
    EXPECT_EQ(cam->ExposureStatus(), "Ready");
    EXPECT_TRUE(std::filesystem::exists(dataFolder() + "/Images/MAP.00000001.FIT"));
}

TEST_F(SimCameraTest, SynchronousExposureReturnsWhenDone) {
    auto cam = camera();
    double before = world().clock().seconds();
    cam->lAsynchronous(0);
    cam->takeImage();
    EXPECT_NEAR(world().clock().seconds() - before, 12, 1e-6);
    EXPECT_NE(cam->IsExposureComplete(), 0);
}

TEST_F(SimCameraTest, AbortLeavesNoImage) {
    auto cam = camera();
    cam->lAsynchronous(1);
    cam->takeImage();
    advance(5);
    cam->Abort();
    EXPECT_NE(cam->IsExposureComplete(), 0);
    EXPECT_EQ(cam->ExposureStatus(), "Ready");
    advance(60);
    auto i = image();
    EXPECT_EQ(errorNumber([&] { i->AttachToActive(); }), errnum::NoImage);
    EXPECT_FALSE(std::filesystem::exists(dataFolder() + "/Images"));
}

TEST_F(SimCameraTest, StalledExposureNeverCompletesUntilAbort) {
    setting("faults", "Camera.Stall@2");
    auto cam = camera();
    cam->lAsynchronous(1);
    cam->takeImage();
    advance(12);
    EXPECT_NE(cam->IsExposureComplete(), 0);
    cam->takeImage();
    advance(1e5);
    EXPECT_EQ(cam->IsExposureComplete(), 0);
    cam->Abort();
    cam->takeImage();
    advance(12);
    EXPECT_NE(cam->IsExposureComplete(), 0);
    auto i = image();
    i->AttachToActiveImager();
    EXPECT_EQ(std::filesystem::path(i->Path()).filename(), "MAP.00000002.FIT");
}

TEST_F(SimCameraTest, NumberingGoesOnFromFilesInTheFolder) {
    std::string folder = data.path() + "/a/b/Pictures";
    setting("imageFolder", folder);
    auto cam = camera();
    exposeAndAttach(*cam);  // creates the folder with its parents
    EXPECT_TRUE(std::filesystem::exists(folder + "/MAP.00000001.FIT"));
    writeAll(folder + "/MAP.00000041.FIT", "");
    writeAll(folder + "/OTHER.00000099.FIT", "");
    EXPECT_EQ(exposeAndAttach(*cam)->Path(), folder + "/MAP.00000042.FIT");
    EXPECT_EQ(exposeAndAttach(*cam)->Path(), folder + "/MAP.00000043.FIT");
    cam->AutoSavePrefix("Other");
    EXPECT_EQ(exposeAndAttach(*cam)->Path(), folder + "/Other.00000001.FIT");
}

TEST_F(SimCameraTest, WithoutAutoSaveTheImageStillOpens) {
    auto cam = camera();
    cam->AutoSaveOn(0);
    EXPECT_EQ(exposeAndAttach(*cam)->Path(), dataFolder() + "/Simulator/Unsaved.FIT");
}

TEST_F(SimCameraTest, DarkFramesShowNoStars) {
    auto cam = camera();
    cam->Frame(3);
    exposeAndAttach(*cam);
    EXPECT_TRUE(world().lastImage()->stars.empty());
    cam->Frame(1);
    exposeAndAttach(*cam);
    EXPECT_FALSE(world().lastImage()->stars.empty());
}

TEST_F(SimCameraTest, ScriptedErrorOnTheFirstTakeImageOnly) {
    setting("faults", "Camera.takeImage@1=0x80040100");
    auto cam = camera();
    cam->lAsynchronous(0);
    EXPECT_EQ(errorNumber([&] { cam->takeImage(); }), static_cast<std::int32_t>(0x80040100u));
    EXPECT_EQ(errorNumber([&] { cam->takeImage(); }), 0);
}

}  // namespace
}  // namespace vantrel::test
