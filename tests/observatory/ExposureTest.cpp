#include "observatory/Exposure.h"

#include "platform/AutomationError.h"
#include "support/SimRunFixture.h"

#include <gmock/gmock.h>

namespace vantrel::test {
namespace {

using ::testing::ElementsAre;
using ::testing::HasSubstr;

class ExposureTest : public SimRunFixture {
protected:
    void open() {
        openObservatory();
        ctx.main.statusPane.clear();
    }
};

TEST_F(ExposureTest, TakesAndSavesAnImageWhoseNumberIsRead) {
    open();
    const ExposureEnd end = exposeImage(ctx, 2, 5);
    ASSERT_NE(world().lastImage(), nullptr);
    EXPECT_EQ(world().lastImage()->request.binning, 2);
    EXPECT_EQ(world().lastImage()->request.exposureSeconds, 5);
    EXPECT_THAT(world().lastImage()->path, ::testing::EndsWith("/MAP.00000001.FIT"));
    EXPECT_NE(end, ExposureEnd::Failed);
    EXPECT_GT(waits, 50);  // 5 s and the readout, in 0.1 s steps
    EXPECT_EQ(imageNumber(ctx), "1");
    exposeImage(ctx, 1, 1);
    EXPECT_EQ(imageNumber(ctx), "2");
}

struct SubframeCase {
    bool half, qtr;
    std::int64_t left, top, right, bottom;
};

class SubframeTest : public ExposureTest, public ::testing::WithParamInterface<SubframeCase> {};

TEST_P(SubframeTest, CentredWindowInUnbinnedPixelsAndBinningKept) {
    const auto& c = GetParam();
    simSetting("chipWidth", "765");
    simSetting("chipHeight", "510");
    stored("myAllowSubFrames", "1");
    ctx.settingsDialog.subframeHalf.set(c.half);
    ctx.settingsDialog.subframeQuarter.set(c.qtr);
    open();
    exposeImage(ctx, 2, 1);
    const auto& camera = world().camera.settings;
    EXPECT_TRUE(camera.subframe);
    EXPECT_EQ(camera.left, c.left);
    EXPECT_EQ(camera.top, c.top);
    EXPECT_EQ(camera.right, c.right);
    EXPECT_EQ(camera.bottom, c.bottom);
    EXPECT_EQ(camera.binX, 2);
    EXPECT_EQ(camera.binY, 2);
}

INSTANTIATE_TEST_SUITE_P(Sizes, SubframeTest,
                         ::testing::Values(SubframeCase{true, false, 191, 128, 573, 383},
                                           SubframeCase{false, true, 287, 191, 478, 319}));

TEST_F(ExposureTest, CustKeepsTheCamerasSubframeAndBinning) {
    stored("myAllowSubFrames", "1");
    ctx.settingsDialog.subframeCustom.set(true);
    open();
    world().camera.settings.left = 10;
    world().camera.settings.right = 400;
    exposeImage(ctx, 2, 1);
    EXPECT_TRUE(world().camera.settings.subframe);
    EXPECT_EQ(world().camera.settings.binX, 2);
    EXPECT_EQ(world().camera.settings.left, 10);
    EXPECT_EQ(world().camera.settings.right, 400);
}

TEST_F(ExposureTest, SubframesFollowTheStoreNotTheUnsavedDialog) {
    stored("myAllowSubFrames", "0");
    ctx.settingsDialog.allowSubframes.set(true);
    ctx.settingsDialog.subframeHalf.set(true);
    open();
    world().camera.settings.subframe = true;
    exposeImage(ctx, 1, 1);
    EXPECT_FALSE(world().camera.settings.subframe);
}

TEST_F(ExposureTest, StopDuringTheWaitCancelsWithoutResize) {
    ctx.settingsDialog.ST6Resize.set(true);
    open();
    atWait = [&] {
        if (waits == 5) ctx.state.cancelRequested = true;
    };
    const ExposureEnd end = exposeImage(ctx, 1, 30);
    EXPECT_EQ(ctx.main.statusPane.text(), "\r\nImage cancelled.\r\n");
    EXPECT_EQ(calls("Camera", "Abort"), 1);
    EXPECT_EQ(calls("Image", "Resize"), 0);
    EXPECT_NE(end, ExposureEnd::Failed);
    EXPECT_EQ(world().lastImage(), nullptr);
}

TEST_F(ExposureTest, St6ResizeMakesThe319By242Image) {
    ctx.settingsDialog.ST6Resize.set(true);
    open();
    exposeImage(ctx, 1, 1);
    ASSERT_NE(world().lastImage(), nullptr);
    EXPECT_EQ(world().lastImage()->width, 319);
    EXPECT_EQ(world().lastImage()->height, 242);
    EXPECT_EQ(calls("Image", "Save"), 1);
}

TEST_F(ExposureTest, AFailureIsReportedAndCounted) {
    simSetting("faults", "Camera.takeImage@1=0x80040005");
    restartSimulator();
    open();
    EXPECT_EQ(exposeImage(ctx, 1, 1), ExposureEnd::Failed);
    EXPECT_EQ(ctx.state.errorCount, 1);
    EXPECT_THAT(ctx.main.errorsPane.text(),
                ::testing::StartsWith("Error taking image.\r\nError occurredTake image method\r\nDetails: \r\n"
                                      "  ERROR #-2147221499: "));
    EXPECT_EQ(ctx.main.statusPane.text(), " Error taking the image");
}

// A failed wait aborts the exposure, so that the next one can start: one
// fault costs one image. A failure before the exposure began has nothing to
// abort.
TEST_F(ExposureTest, AFailedWaitAbortsTheExposureAndTheNextOneIsTaken) {
    struct Case {
        const char* faults;
        const char* step;
        long aborts;
    };
    for (const Case& c : {Case{"Camera.takeImage@1", "Take image method", 0},
                          Case{"Camera.IsExposureComplete@1", "Waiting for exposure to complete.", 1},
                          Case{"Camera.ExposureStatus@2", "Waiting for exposure to complete.", 1},
                          Case{"Camera.Stall@1;Camera.IsExposureComplete@3", "Waiting for exposure to complete.", 1}}) {
        SCOPED_TRACE(c.faults);
        useFaults(c.faults);
        open();
        ctx.main.errorsPane.clear();
        ctx.state.errorCount = 0;
        EXPECT_EQ(exposeImage(ctx, 1, 1), ExposureEnd::Failed);
        EXPECT_EQ(ctx.state.errorCount, 1);
        EXPECT_THAT(ctx.main.errorsPane.text(),
                    ::testing::StartsWith(std::string("Error taking image.\r\nError occurred") + c.step));
        EXPECT_EQ(calls("Camera", "Abort"), c.aborts) << ctx.main.errorsPane.text();

        ctx.main.errorsPane.clear();
        EXPECT_NE(exposeImage(ctx, 1, 1), ExposureEnd::Failed);
        EXPECT_EQ(ctx.main.errorsPane.text(), "");
        EXPECT_NE(world().lastImage(), nullptr);
    }
}

TEST_F(ExposureTest, AnAbortThatFailsTooLeavesTheWaitsErrorFirstAndCountsOnce) {
    useFaults("Camera.Stall@1;Camera.IsExposureComplete@3=0x80040005;Camera.Abort@1=0x80040006");
    open();
    exposeImage(ctx, 1, 1);
    EXPECT_EQ(ctx.state.errorCount, 1);
    EXPECT_EQ(calls("Camera", "Abort"), 1);
    EXPECT_EQ(ctx.main.errorsPane.text(),
              "Error taking image.\r\nError occurredWaiting for exposure to complete.\r\nDetails: \r\n"
              "  ERROR #-2147221499: Simulated fault: Camera.IsExposureComplete call 3\r\n" +
                  std::string(35, '-') +
                  "\r\nThe exposure could not be aborted either: ERROR #-2147221498: Simulated fault: "
                  "Camera.Abort call 1\r\n");
    EXPECT_EQ(ctx.main.statusPane.text(), " Error taking the image");
}

TEST(ImageNumberOfPath, NumberComesFromTheFileName) {
    struct Fixture : SimRunFixture {
        void TestBody() override {}
        using SimRunFixture::ctx;
    } f;
    for (auto [path, number] : {std::pair{"/data/Images/MAP.00000123.FIT", "123"},
                                {"/data/Images/MAP.0000.FIT", ""},
                                {"/data/My.Images/MAP.00000123.FIT", "123"},
                                {"MAP.00000007.FIT", "7"},
                                {"/data/Images/MAP.10.FIT", "10"}}) {
        SCOPED_TRACE(path);
        EXPECT_EQ(imageNumberOfPath(f.ctx, path), number);
        EXPECT_EQ(f.ctx.state.errorContext,
                  std::string("Parsing image path, found image number (") +
                      std::string(path).substr(std::string(path).rfind("MAP.") + 4,
                                               std::string(path).rfind('.') - std::string(path).rfind("MAP.") - 4) +
                      "). Path: [" + path + "]");
    }
    for (const char* bad : {"/data/Images/MAP00000123", "/data/Images/MAP.00000123", "/data/My.Images/MAP"}) {
        SCOPED_TRACE(bad);
        EXPECT_THROW(imageNumberOfPath(f.ctx, bad), AutomationError);
    }
}

TEST_F(ExposureTest, AnImageNumberThatCannotBeReadIsReported) {
    simSetting("faults", "Image.Path@1");
    restartSimulator();
    open();
    exposeImage(ctx, 1, 1);
    ctx.main.statusPane.clear();
    EXPECT_EQ(imageNumber(ctx), std::nullopt);
    EXPECT_THAT(ctx.main.errorsPane.text(), ::testing::StartsWith("Error getting image number.\r\nError source: "
                                                                  "Get image path for imagenumber\r\nDetails: \r\n"));
    EXPECT_EQ(ctx.main.statusPane.text(), " Error getting image number");
}

TEST_F(ExposureTest, ImageScaleIsTheBinDigitTimesTheBase) {
    struct Case {
        const char* base;
        const char* bin;
        double scale;
        const char* box;  // empty: none
    };
    for (const Case& c :
         {Case{"2.0", "3x3", 6, ""}, Case{"1.24", "2x2", 2.48, ""},
          Case{"0", "1x1", 0,
               "Error getting image scale. An invalid value was found.\r\nError #1 - Image scale is too "
               "small or zero; cannot continue."},
          Case{"abc", "1x1", 0,
               "Error getting image scale. An invalid value was found.\r\nError #1 - Image scale is "
               "non-numeric; cannot continue."},
          Case{"1.5", "x2", 0,
               "Error getting image scale. An invalid value was found.\r\nError #1 - Bin mode is "
               "non-numeric; cannot continue."}}) {
        SCOPED_TRACE(c.base);
        modal.messages.clear();
        ctx.settingsDialog.imageScale.set(c.base);
        ctx.main.binMode.text.set(c.bin);
        EXPECT_DOUBLE_EQ(imageScale(ctx), c.scale);
        if (*c.box)
            EXPECT_THAT(modal.messages, ElementsAre(c.box));
        else
            EXPECT_TRUE(modal.messages.empty());
    }
}

}  // namespace
}  // namespace vantrel::test
