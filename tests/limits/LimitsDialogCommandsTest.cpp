#include "limits/LimitsDialogCommands.h"

#include "limits/HorizonLimits.h"
#include "support/CoreFixture.h"

#include <gmock/gmock.h>

#include <functional>

namespace vantrel::test {
namespace {

using ::testing::ElementsAre;
using ::testing::IsEmpty;

class LimitsDialogCommandsTest : public CoreFixture {
protected:
    void storedRow(int azimuth, int number, int altitude) {
        // One row of section "limits", as the editor's Done stores it.
        const std::string n = std::to_string(azimuth);
        store.set("Corvane Vantrel II", "limits", "index-" + n, std::to_string(number));
        store.set("Corvane Vantrel II", "limits", "alt-" + n, std::to_string(altitude));
        store.set("Corvane Vantrel II", "limits", "az-" + n, n);
    }
    std::vector<std::pair<int, std::string>> markers() const {
        std::vector<std::pair<int, std::string>> result;
        for (const ChartMarker& m : ctx.limitsEditor.markers.get()) result.emplace_back(m.number, m.text);
        return result;
    }
};

TEST_F(LimitsDialogCommandsTest, OpeningMakesAMarkerForEveryStoredPointCountedInAzimuthOrder) {
    storedRow(200, 2, 20);
    storedRow(100, 3, 30);
    ASSERT_TRUE(limitsEditorOpened(ctx));
    EXPECT_THAT(markers(), ElementsAre(std::pair{0, "S"}, std::pair{1, "E"}, std::pair{3, "2"}, std::pair{2, "3"}));
    EXPECT_EQ(ctx.limitsEditor.markerCount, 3);
    EXPECT_EQ(ctx.limitsEditor.lines.get().size(), 3u);
    EXPECT_THAT(modal.messages, IsEmpty());
}

// Numbers stay unique: a right click after a profile whose numbers have a
// gap takes the next free number, and its count as text.
TEST_F(LimitsDialogCommandsTest, NewMarkerSkipsNumbersInUse) {
    storedRow(100, 3, 30);
    ASSERT_TRUE(limitsEditorOpened(ctx));
    chartPressed(ctx, MouseButton::Right, 5700, 3300);  // count 3, but 3 is taken
    EXPECT_THAT(markers(), ElementsAre(std::pair{0, "S"}, std::pair{1, "E"}, std::pair{3, "2"}, std::pair{4, "4"}));
    EXPECT_EQ(ctx.limits.limitPoints[180][HorizonProfile::Marker], 4);
}

TEST_F(LimitsDialogCommandsTest, OpeningFailuresNameTheStepAndTheWindowStaysShut) {
    struct Case {
        const char* name;
        std::vector<std::pair<std::string, std::string>> limits;  // stored in section "limits"
        const char* message;
    };
    const Case cases[] = {
        {"two points with one number",
         {{"index-100", "2"},
          {"alt-100", "30"},
          {"az-100", "100"},
          {"index-200", "2"},
          {"alt-200", "20"},
          {"az-200", "200"}},
         "Creating control point # 3 with az=200 and index 2\r\nError #: 360 - Object already loaded"},
        {"end row naming no end marker",
         {{"index-0", "7"}},
         "Getting starting/ending registry values.\r\nError #: 340 - Control array element '7' doesn't exist"},
        {"azimuth limit not a number", {{"azLowLimit", "west"}}, "Setting limits.\r\nError #: 13 - Type mismatch"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TempDir folder;
        SettingsStore own(folder.path());
        own.setMany("Corvane Vantrel II", "limits", c.limits);
        FakeModal boxes;
        Context fresh(own, Seams{boxes, events, clipboard, windows, clock});
        EXPECT_FALSE(limitsEditorOpened(fresh));
        EXPECT_THAT(boxes.messages, ElementsAre(c.message));
        // The rows read before the failure are not left in force.
        EXPECT_EQ(fresh.limits.limitPoints, HorizonProfile::initialRows());
        EXPECT_EQ(fresh.limits.azLowLimit, 1);
    }
}

TEST_F(LimitsDialogCommandsTest, DrawingFailureIsShownAndLinesSoFarStay) {
    ASSERT_TRUE(limitsEditorOpened(ctx));
    ctx.limits.limitPoints[180] = {9, 30, 180};  // a point with no marker
    eraseLines(ctx);
    drawLines(ctx);
    EXPECT_THAT(modal.messages, ElementsAre("Error drawing lines.\r\n340: Control array element '9' doesn't exist"));
    EXPECT_THAT(ctx.limitsEditor.lines.get(), IsEmpty());
}

TEST_F(LimitsDialogCommandsTest, DoneAppliesAndClosesCancelOnlyCloses) {
    ASSERT_TRUE(limitsEditorOpened(ctx));
    chartPressed(ctx, MouseButton::Right, 5700, 3300);
    limitsCancelClicked(ctx);
    EXPECT_THAT(windows.calls, ElementsAre("close Limits"));
    EXPECT_FALSE(ctx.limits.limitsSet);
    limitsDoneClicked(ctx);
    EXPECT_THAT(windows.calls, ElementsAre("close Limits", "close Limits"));
    EXPECT_TRUE(ctx.limits.limitsSet);
    EXPECT_EQ(ctx.limits.limitPoints[90][HorizonProfile::Altitude], 15);
}

// The profile in force before the editor opened comes back, filled, when the
// editor is left without Done, whatever was edited; nothing is stored. A
// run must never use rows that were edited but not filled.
class LeavingTheEditorTest : public LimitsDialogCommandsTest {
protected:
    LeavingTheEditorTest() {
        storedRow(135, 2, 21);
        storedRow(270, 3, 62);
        store.set("Corvane Vantrel II", "limits", "azLowLimit", "10");
        // What start-up does.
        loadLimits(ctx);
        EXPECT_TRUE(setLimits(ctx));
        inForce = ctx.limits.limitPoints;
        storedAt270 = store.get("Corvane Vantrel II", "limits", "index-270", "<absent>");
    }
    void expectProfileAsAtOpening() {
        EXPECT_EQ(ctx.limits.limitPoints, inForce);
        EXPECT_EQ(ctx.limits.azLowLimit, 10);
        EXPECT_EQ(ctx.limits.azHighLimit, 359);
        EXPECT_EQ(store.get("Corvane Vantrel II", "limits", "index-270", "<absent>"), storedAt270);
        // Between the two points the drawn horizon is at 50 degrees at azimuth 250.
        EXPECT_TRUE(boundsVerdict(ctx.limits, 250, 27).belowHorizon);
        EXPECT_TRUE(boundsVerdict(ctx.limits, 5, 90).outsideAzimuthRange());
    }
    decltype(HorizonProfile::limitPoints) inForce;
    std::string storedAt270;
};

TEST_F(LeavingTheEditorTest, WithoutDoneTheProfileInForceAtOpeningComesBack) {
    const struct {
        const char* name;
        std::function<void(Context&)> edit;
    } edits[] = {
        {"Clear", clearClicked},
        {"a new point under the horizon", [](Context& c) { chartPressed(c, MouseButton::Right, 7800, 4050); }},
        {"a point dragged down",
         [](Context& c) {
             markerPressed(c, 3, 0, 0, false);
             dropped(c, 8400, 4800);
         }},
        {"the low bar dragged to the left edge",
         [](Context& c) {
             barPressed(c, LimitBar::Low, 0);
             dropped(c, 0, 300);
         }},
    };
    for (const auto& e : edits) {
        SCOPED_TRACE(e.name);
        ASSERT_TRUE(limitsEditorOpened(ctx));
        e.edit(ctx);
        limitsEditorClosed(ctx);
        expectProfileAsAtOpening();
    }
}

TEST_F(LeavingTheEditorTest, DoneKeepsTheEditsUnlessTheMeridianClearanceStoppedIt) {
    ASSERT_TRUE(limitsEditorOpened(ctx));
    clearClicked(ctx);
    ctx.settingsDialog.meridianClearance.set("abc");
    limitsDoneClicked(ctx);
    EXPECT_THAT(modal.messages, ElementsAre("Invalid meridian clearance: not a number"));
    limitsEditorClosed(ctx);
    expectProfileAsAtOpening();

    ASSERT_TRUE(limitsEditorOpened(ctx));
    clearClicked(ctx);
    ctx.settingsDialog.meridianClearance.set("5");
    limitsDoneClicked(ctx);
    limitsEditorClosed(ctx);
    EXPECT_FALSE(boundsVerdict(ctx.limits, 250, 27).belowHorizon);
    EXPECT_EQ(store.get("Corvane Vantrel II", "limits", "index-270", "<absent>"), "-1");
}

TEST_F(LimitsDialogCommandsTest, ClearRestoresTheStoredMeridianClearance) {
    stored("myMeridianClearance", "12");
    ASSERT_TRUE(limitsEditorOpened(ctx));
    ctx.limits.meridianClearance = 3;
    clearClicked(ctx);
    EXPECT_EQ(ctx.limits.meridianClearance, 12);
}

}  // namespace
}  // namespace vantrel::test
