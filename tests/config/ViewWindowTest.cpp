// Where a View menu window opens the first time when it asks for more room
// than the smallest a window may have (the pointing-model window's 420).
#include "config/ViewWindow.h"

#include <gtest/gtest.h>

namespace vantrel {
namespace {

TEST(ViewWindow, ASideWithLessThanTheRoomAskedForIsNotUsed) {
    // A sky view at the right of a 1280 x 1024 screen: 4 pixels to its right,
    // 316 below it.
    const WindowGeometry skyView{668, 0, 608, 700};
    const WindowGeometry screen{0, 0, 1280, 1024};
    EXPECT_EQ(placeBeside(skyView, screen, 1100, 720, 420), std::nullopt);
    EXPECT_EQ(placeBeside(skyView, screen, 1100, 720, 300), (WindowGeometry{180, 708, 1100, 316}));
    // Beside a main window alone there is room to its right; on a narrower
    // screen only below it.
    const WindowGeometry main{0, 0, 660, 330};
    EXPECT_EQ(placeBeside(main, screen, 1100, 720, 420), (WindowGeometry{668, 0, 612, 720}));
    EXPECT_EQ(placeBeside(main, {0, 0, 1000, 1024}, 1100, 720, 420), (WindowGeometry{0, 338, 1000, 686}));
}

}  // namespace
}  // namespace vantrel
