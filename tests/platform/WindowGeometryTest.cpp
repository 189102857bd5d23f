// Where a View menu window opens the first time when it asks for more room
// than the smallest a window may have (the pointing-model window's 780 x 450).
#include "platform/WindowGeometry.h"

#include <gtest/gtest.h>

#include <utility>
#include <vector>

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

namespace vantrel {
namespace {

// Where a window opens, frames included: a sky view's 600 x 700 (least 200 x
// 200) unless a case asks for the pointing-model window's 1100 x 720 (least
// 780 x 450). The main window's frame is 660 x 330 at the top left.
TEST(PlaceWindowTest, ClearOfOurWindowsWhereTheScreenHasRoomElseTheFreest) {
    const WindowGeometry main{0, 0, 660, 330};
    const WindowGeometry sky{668, 0, 600, 700};
    const WindowGeometry wide{0, 0, 1600, 1000};
    struct Case {
        const char* name;
        WindowGeometry screen;
        std::vector<WindowGeometry> others;
        std::optional<KeptPlace> stored;
        WindowGeometry place;
        bool model = false;
        int scalePercent = 100;
        std::pair<int, int> least{0, 0};  // when not the window's usual
    };
    const Case cases[] = {
        {"room to the right", wide, {main}, std::nullopt, {668, 0, 600, 700}},
        {"only below", {0, 0, 800, 1080}, {main}, std::nullopt, {0, 338, 600, 700}},
        {"no other window: the screen's top left", wide, {}, std::nullopt, {0, 0, 600, 700}},
        {"a small screen: shrunk to it", {0, 0, 500, 400}, {}, std::nullopt, {0, 0, 500, 400}},
        // Right of the main window and below it would cover the sky view.
        {"the first's sides cover another: below the next",
         {0, 0, 1920, 1200},
         {main, sky},
         std::nullopt,
         {668, 708, 1100, 492},
         true},
        // 800 x 500 (a 1600 x 1000 screen at scale 2) and a taller main window:
        // no side has room; the bottom right corner covers the least of it
        // (60 x 50 pixels), and more cannot be had.
        {"no room: the freest place, at the least size",
         {0, 0, 800, 500},
         {{0, 0, 660, 350}},
         std::nullopt,
         {600, 300, 200, 200},
         false,
         200},
        {"stored, fits at this scale: used, even over another",
         wide,
         {main},
         KeptPlace{{10, 20, 600, 450}, 100},
         {10, 20, 600, 450}},
        {"stored to the screen's very edges: used",
         wide,
         {main},
         KeptPlace{{1000, 300, 600, 700}, 100},
         {1000, 300, 600, 700}},
        {"stored before scales were kept, fits: used",
         wide,
         {main},
         KeptPlace{{10, 20, 600, 450}, 0},
         {10, 20, 600, 450}},
        {"stored at scale 2, opened at 1: the first time's place",
         wide,
         {main},
         KeptPlace{{10, 20, 600, 450}, 200},
         {668, 0, 600, 700}},
        {"stored at scale 1, opened at 2, off the smaller screen",
         {0, 0, 800, 500},
         {main},
         KeptPlace{{700, 0, 600, 700}, 100},
         {600, 300, 200, 200},
         false,
         200},
        {"stored partly off the screen", wide, {main}, KeptPlace{{1200, 0, 600, 700}, 100}, {668, 0, 600, 700}},
        {"stored on a screen no longer there", wide, {main}, KeptPlace{{-700, 0, 600, 700}, 100}, {668, 0, 600, 700}},
        // The model window cannot be smaller than 836 x 538 on an 800 x 500 screen.
        {"larger than the screen at its least, starting on it: used",
         {0, 0, 800, 500},
         {main},
         KeptPlace{{10, 0, 836, 538}, 200},
         {10, 0, 836, 538},
         true,
         200,
         {836, 538}},
        {"larger than its least on a screen too small: the top left",
         {0, 0, 800, 500},
         {},
         KeptPlace{{10, 0, 900, 538}, 200},
         {0, 0, 836, 538},
         true,
         200,
         {836, 538}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        PlacementAsk ask;
        ask.screen = c.screen;
        ask.scalePercent = c.scalePercent;
        ask.others = c.others;
        ask.stored = c.stored;
        ask.preferredWidth = c.model ? 1100 : 600;
        ask.preferredHeight = c.model ? 720 : 700;
        ask.leastWidth = c.least.first ? c.least.first : c.model ? 780 : 200;
        ask.leastHeight = c.least.second ? c.least.second : c.model ? 450 : 200;
        EXPECT_EQ(placeWindow(ask), c.place);
    }
}

}  // namespace
}  // namespace vantrel
