// Where a View menu window opens the first time when it asks for more room
// than the smallest a window may have (the pointing-model window's 780 x 450).
#include "platform/WindowGeometry.h"

#include <gtest/gtest.h>

namespace vantrel {
namespace {

TEST(ViewWindow, ASideWithLessThanTheRoomAskedForIsNotUsed) {
    // A sky view at the right of a 1280 x 1024 screen: 4 pixels to its right,
    // 316 below it.
    const WindowGeometry skyView{668, 0, 608, 700};
    const WindowGeometry screen{0, 0, 1280, 1024};
    EXPECT_EQ(placeBeside(skyView, screen, 1100, 720, 780, 450), std::nullopt);
    EXPECT_EQ(placeBeside(skyView, screen, 1100, 720, 780, 300), (WindowGeometry{180, 708, 1100, 316}));
    // Beside the main window: to its right on a wide screen, else below it.
    const WindowGeometry main{0, 0, 660, 330};
    EXPECT_EQ(placeBeside(main, {0, 0, 1920, 1080}, 1100, 720, 780, 450), (WindowGeometry{668, 0, 1100, 720}));
    EXPECT_EQ(placeBeside(main, screen, 1100, 720, 780, 450), (WindowGeometry{0, 338, 1100, 686}));
}

}  // namespace
}  // namespace vantrel
