// The horizon limits editor's real window on the offscreen platform, driven
// with the mouse and the keypad. Places are given in twips (15 to a pixel).
#include "app/ui/Program.h"
#include "limits/HorizonFormats.h"
#include "limits/HorizonImport.h"
#include "limits/HorizonLimits.h"
#include "limits/ui/LimitsDialog.h"
#include "state/Context.h"
#include "support/Fakes.h"
#include "support/ProgramFixture.h"
#include "support/TempDirs.h"

#include <QAction>
#include <QApplication>
#include <QImage>
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QTest>

#include <gmock/gmock.h>

#include <array>
#include <cstdlib>
#include <functional>

namespace vantrel {
namespace {

using test::FakeModal;
using test::str;
using test::TempDir;
using ::testing::ElementsAre;

QPoint at(int xTwips, int yTwips) { return QPoint(xTwips / 15, yTwips / 15); }

class LimitsDialogTest : public test::ProgramFixture {
protected:
    LimitsDialogTest() {}
    ~LimitsDialogTest() override {
        for (QWidget* w : QApplication::topLevelWidgets())
            if (auto* editor = qobject_cast<LimitsDialog*>(w)) delete editor;
    }

    // Starts the program and opens the editor without blocking (always on top).
    LimitsDialog* open() {
        if (!started_) start();
        ctx().settings.onTop = true;
        program.mainWindow().tools_limits->trigger();
        QApplication::processEvents();
        return editor();
    }
    // The main window's first activation comes now, not after the editor is open.
    void start() {
        program.start();
        QApplication::processEvents();
        started_ = true;
    }
    LimitsDialog* editor() { return program.mainWindow().findChild<LimitsDialog*>("frmLimits"); }
    std::array<int, 3> row(int azimuth) { return ctx().limits.limitPoints[static_cast<std::size_t>(azimuth)]; }
    std::string clickText() { return str(editor()->lblClick->text()); }
    std::string statusText() { return str(editor()->lblStatus->text()); }

    void press(Qt::MouseButton button, int x, int y) { QTest::mouseClick(editor(), button, {}, at(x, y)); }
    // Presses marker `number` at (5, 5) of its pixels and lets go at (x, y) twips of the window.
    void drag(int number, int x, int y) {
        QLabel* marker = editor()->marker(number);
        ASSERT_NE(marker, nullptr) << number;
        QTest::mousePress(marker, Qt::LeftButton, {}, QPoint(5, 5));
        QTest::mouseRelease(marker, Qt::LeftButton, {}, marker->mapFrom(editor(), at(x, y)));
    }
    void choose(int number) {
        QTest::mouseClick(editor()->marker(number), Qt::LeftButton, Qt::ShiftModifier, QPoint(3, 3));
    }
    void keypad(Qt::Key key, Qt::KeyboardModifiers also = {}) {
        QTest::keyClick(editor(), key, Qt::KeypadModifier | also);
    }
    bool redNear(QPointF twipsPoint) {
        QImage image = editor()->grab().toImage();
        const QPoint centre((twipsPoint / 15).toPoint());
        for (int dx = -1; dx <= 1; ++dx)
            for (int dy = -1; dy <= 1; ++dy)
                if (image.pixelColor(centre + QPoint(dx, dy)) == QColor(255, 0, 0)) return true;
        return false;
    }

    bool started_ = false;
};

TEST_F(LimitsDialogTest, OpensWithItsControlsInPlace) {
    LimitsDialog* e = open();
    ASSERT_NE(e, nullptr);
    EXPECT_TRUE(e->isVisible());
    EXPECT_EQ(str(e->windowTitle()), "Set Horizon Limits");
    EXPECT_EQ(e->size(), QSize(760, 361));
    EXPECT_EQ(e->lblStatus->geometry(), QRect(at(300, 4980), QSize(329, 17)));
    EXPECT_EQ(e->lblClick->geometry(), QRect(at(5280, 4980), QSize(129, 17)));
    EXPECT_EQ(statusText(), "Status");
    EXPECT_EQ(clickText(), "Click: ");
    for (auto [button, x, text] :
         {std::tuple{e->cmdClear, 7380, "Clear"}, {e->cmdCancel, 8580, "Cancel"}, {e->cmdDone, 9840, "Done"}}) {
        EXPECT_EQ(button->geometry(), QRect(at(x, 4920), QSize(73, 25))) << text;
        EXPECT_EQ(str(button->text()), text);
    }
    // End points where the empty profile puts them, at altitude 0.
    EXPECT_EQ(str(e->marker(0)->text()), "S");
    EXPECT_EQ(e->marker(0)->geometry(), QRect(at(300, 4800), QSize(17, 13)));
    EXPECT_EQ(str(e->marker(1)->text()), "E");
    EXPECT_EQ(e->marker(1)->pos(), at(11070, 4800));
    // Bars on the stored limits 0 and 359 (the store's defaults).
    EXPECT_EQ(e->frmazLowLimit->geometry(), QRect(at(255, 300), QSize(6, 300)));
    EXPECT_EQ(e->frmazHighLimit->pos(), at(11025, 300));
    // The one line of the empty profile, end point to end point.
    EXPECT_THAT(ctx().limitsEditor.lines.get(), ElementsAre(ChartLine{427.5, 4897.5, 11197.5, 4897.5}));
}

TEST_F(LimitsDialogTest, LeftClickOnlyNamesThePlace) {
    open();
    press(Qt::LeftButton, 3000, 2550);
    EXPECT_EQ(clickText(), "Click: 45,90");
    EXPECT_EQ(ctx().limitsEditor.markers.get().size(), 2u);
    EXPECT_FALSE(ctx().limits.isSetPoint(90));
}

TEST_F(LimitsDialogTest, RightClickAddsAControlPointAndItsLines) {
    open();
    press(Qt::RightButton, 5700, 3300);
    EXPECT_EQ(clickText(), "30,180");
    EXPECT_EQ(row(180), (std::array<int, 3>{2, 30, 180}));
    QLabel* marker = editor()->marker(2);
    ASSERT_NE(marker, nullptr);
    EXPECT_EQ(str(marker->text()), "2");
    EXPECT_EQ(marker->pos(), at(5700, 3300));
    const ChartLine toIt{427.5, 4897.5, 5827.5, 3397.5};
    const ChartLine fromIt{5827.5, 3397.5, 11197.5, 4897.5};
    EXPECT_THAT(ctx().limitsEditor.lines.get(), ElementsAre(toIt, fromIt));
    // Drawn red on the chart, halfway along each line.
    EXPECT_TRUE(redNear({(toIt.x1 + toIt.x2) / 2, (toIt.y1 + toIt.y2) / 2}));
    EXPECT_TRUE(redNear({(fromIt.x1 + fromIt.x2) / 2, (fromIt.y1 + fromIt.y2) / 2}));
    EXPECT_FALSE(redNear({5000, 4897.5}));  // the old end-to-end line is gone
}

TEST_F(LimitsDialogTest, PressesOnHeldAzimuthsOrOffTheChartAreRefused) {
    open();
    press(Qt::RightButton, 5700, 3300);
    struct Case {
        int x, y;
        const char* click;
    };
    for (const Case& c : {Case{300, 3300, "Duplicate point"}, Case{5700, 2000, "Duplicate point"},
                          Case{11070, 1000, "Duplicate point"}, Case{5700, 250, "Outside boundaries"}}) {
        press(Qt::RightButton, c.x, c.y);
        EXPECT_EQ(clickText(), c.click) << c.x << "," << c.y;
    }
    EXPECT_EQ(ctx().limitsEditor.markers.get().size(), 3u);
}

TEST_F(LimitsDialogTest, EndPointsMoveOnlyInAltitudeAndPointsStayOnTheChart) {
    open();
    drag(1, 3000, 1500);
    EXPECT_EQ(row(359), (std::array<int, 3>{1, 66, 359}));
    EXPECT_EQ(clickText(), "Move to 66,359");
    EXPECT_EQ(statusText(), "OK");
    // The grabbed point of the marker lands on the place.
    EXPECT_EQ(editor()->marker(1)->pos(), at(300 + 30 * 359 - 75, 4800 - 50 * 66 - 75));

    press(Qt::RightButton, 5700, 3300);
    drag(2, 6000, 5200);  // below the chart
    EXPECT_FALSE(ctx().limits.isSetPoint(180));
    EXPECT_EQ(row(190), (std::array<int, 3>{2, 0, 190}));
}

TEST_F(LimitsDialogTest, KeypadMovesTheActivePoint) {
    open();
    press(Qt::RightButton, 3000, 3300);  // marker 2 at 90
    press(Qt::RightButton, 6000, 3300);  // marker 3 at 190
    choose(3);
    EXPECT_EQ(statusText(), "Active point: 3");
    keypad(Qt::Key_Plus);
    EXPECT_EQ(row(190), (std::array<int, 3>{3, 31, 190}));
    EXPECT_EQ(clickText(), "Move to 31,190");
    keypad(Qt::Key_Minus, Qt::ShiftModifier);
    EXPECT_EQ(row(189), (std::array<int, 3>{3, 31, 189}));
    EXPECT_FALSE(ctx().limits.isSetPoint(190));
    // The main keyboard's plus does nothing.
    QTest::keyClick(editor(), Qt::Key_Plus);
    EXPECT_EQ(row(189), (std::array<int, 3>{3, 31, 189}));

    choose(0);
    const auto lines = ctx().limitsEditor.lines.get();
    keypad(Qt::Key_Plus, Qt::ShiftModifier);
    EXPECT_EQ(row(0), (std::array<int, 3>{0, 0, 0}));
    EXPECT_EQ(row(1), (std::array<int, 3>{-1, -1, -1}));
    EXPECT_EQ(ctx().limitsEditor.lines.get(), lines);
    keypad(Qt::Key_Plus);  // without Shift an end point goes up
    EXPECT_EQ(row(0), (std::array<int, 3>{0, 1, 0}));
}

// The keys move the chosen marker from its own row, even after another
// marker was dragged since.
TEST_F(LimitsDialogTest, KeypadFollowsTheChosenMarkerAfterAnotherIsDragged) {
    open();
    press(Qt::RightButton, 3000, 3300);
    press(Qt::RightButton, 6000, 3300);
    choose(3);
    drag(2, 4500, 3000);
    keypad(Qt::Key_Plus);
    EXPECT_EQ(row(190)[0], 3);
    EXPECT_EQ(row(190)[1], 31);
    EXPECT_EQ(statusText(), "OK");
}

TEST_F(LimitsDialogTest, MovesOntoAnotherPointsAzimuthAreRefused) {
    open();
    press(Qt::RightButton, 3000, 3300);  // 2 at 90
    press(Qt::RightButton, 3030, 2000);  // 3 at 91
    const QPoint before = editor()->marker(2)->pos();
    drag(2, 3030, 1000);
    EXPECT_EQ(statusText(), "Illegal move.");
    EXPECT_EQ(editor()->marker(2)->pos(), before);
    EXPECT_EQ(row(90), (std::array<int, 3>{2, 30, 90}));
    EXPECT_EQ(row(91), (std::array<int, 3>{3, 56, 91}));
    EXPECT_EQ(ctx().limitsEditor.drag, LimitsEditorFields::Drag::None);

    choose(2);
    keypad(Qt::Key_Plus, Qt::ShiftModifier);
    EXPECT_EQ(statusText(), "Illegal move.");
    EXPECT_EQ(row(90), (std::array<int, 3>{2, 30, 90}));
}

TEST_F(LimitsDialogTest, ClearLeavesTheEndPointsAndTheBars) {
    open();
    ctx().limits.azLowLimit = 1;
    for (int x : {3000, 6000, 9000}) press(Qt::RightButton, x, 3300);
    QTest::mousePress(editor()->frmazHighLimit, Qt::LeftButton, {}, QPoint(0, 0));
    QTest::mouseRelease(editor()->frmazHighLimit, Qt::LeftButton, {},
                        editor()->frmazHighLimit->mapFrom(editor(), at(9900, 2000)));
    const QPoint low = editor()->frmazLowLimit->pos(), high = editor()->frmazHighLimit->pos();
    const double highLimit = ctx().limits.azHighLimit;

    editor()->cmdClear->click();
    EXPECT_EQ(ctx().limitsEditor.markers.get().size(), 2u);
    EXPECT_EQ(editor()->marker(2), nullptr);
    for (int az = 1; az < 359; ++az) ASSERT_FALSE(ctx().limits.isSetPoint(az)) << az;
    EXPECT_EQ(row(0), (std::array<int, 3>{0, 0, 0}));
    EXPECT_EQ(row(359), (std::array<int, 3>{1, 0, 359}));
    EXPECT_EQ(editor()->frmazLowLimit->pos(), low);
    EXPECT_EQ(editor()->frmazHighLimit->pos(), high);
    EXPECT_EQ(ctx().limits.azHighLimit, highLimit);
    EXPECT_EQ(ctx().limitsEditor.lines.get().size(), 1u);
}

TEST_F(LimitsDialogTest, BarsAtTheirExtremesGiveFractionalLimits) {
    open();
    QFrame* low = editor()->frmazLowLimit;
    QTest::mousePress(low, Qt::LeftButton, {}, QPoint(0, 0));
    QTest::mouseRelease(low, Qt::LeftButton, {}, low->mapFrom(editor(), QPoint(1, 100)));
    EXPECT_EQ(ctx().limits.azLowLimit, 1.5);
    EXPECT_EQ(low->pos(), at(300, 300));
    EXPECT_EQ(ctx().limitsEditor.lowShadeWidth.get(), 45);

    QFrame* high = editor()->frmazHighLimit;
    QTest::mousePress(high, Qt::LeftButton, {}, QPoint(0, 0));
    QTest::mouseRelease(high, Qt::LeftButton, {}, high->mapFrom(editor(), QPoint(755, 100)));
    EXPECT_EQ(ctx().limits.azHighLimit, 361.5);
    EXPECT_EQ(high->pos(), at(11100, 300));

    // A bar is moved by where it was taken hold of.
    QTest::mousePress(low, Qt::LeftButton, {}, QPoint(3, 50));
    QTest::mouseRelease(low, Qt::LeftButton, {}, low->mapFrom(editor(), at(3045, 1000)));
    EXPECT_EQ(low->pos(), at(3000, 300));
    EXPECT_EQ(ctx().limits.azLowLimit, 91.5);
}

// While a marker or a bar is dragged, the status label tells where it would
// go; the drop then does what it said.
TEST_F(LimitsDialogTest, DraggingTellsWhereItWouldDrop) {
    open();
    press(Qt::RightButton, 5700, 3300);  // marker 2 at azimuth 180, altitude 30
    QLabel* marker = editor()->marker(2);
    ASSERT_NE(marker, nullptr);
    QTest::mousePress(marker, Qt::LeftButton, {}, QPoint(5, 5));
    QTest::mouseMove(marker, marker->mapFrom(editor(), at(6000, 2550)));
    EXPECT_EQ(statusText(), "Drop at az 190, alt 45");
    QTest::mouseMove(marker, marker->mapFrom(editor(), at(6000, 5100)));  // under the chart
    EXPECT_EQ(statusText(), "Drop at az 190, alt 0");
    QTest::mouseRelease(marker, Qt::LeftButton, {}, marker->mapFrom(editor(), at(6000, 5100)));
    EXPECT_EQ(clickText(), "Move to 0,190");
    EXPECT_EQ(statusText(), "OK");

    QLabel* end = editor()->marker(1);
    QTest::mousePress(end, Qt::LeftButton, {}, QPoint(5, 5));
    QTest::mouseMove(end, end->mapFrom(editor(), at(6000, 3300)));
    EXPECT_EQ(statusText(), "Drop at az 359, alt 30");
    QTest::mouseRelease(end, Qt::LeftButton, {}, end->mapFrom(editor(), at(6000, 3300)));

    QFrame* low = editor()->frmazLowLimit;
    QTest::mousePress(low, Qt::LeftButton, {}, QPoint(1, 1));  // 15 twips in
    QTest::mouseMove(low, low->mapFrom(editor(), at(3015, 1000)));
    EXPECT_EQ(statusText(), "Low limit at az 91.5");
    QTest::mouseRelease(low, Qt::LeftButton, {}, low->mapFrom(editor(), at(3015, 1000)));
    EXPECT_EQ(ctx().limits.azLowLimit, 91.5);

    QFrame* high = editor()->frmazHighLimit;
    QTest::mousePress(high, Qt::LeftButton, {}, QPoint(1, 1));
    QTest::mouseMove(high, high->mapFrom(editor(), at(9915, 1000)));
    EXPECT_EQ(statusText(), "High limit at az 321.5");

    // A move with no drag says nothing.
    QTest::mouseRelease(high, Qt::LeftButton, {}, high->mapFrom(editor(), at(9915, 1000)));
    QTest::mouseMove(high, QPoint(1, 1));
    EXPECT_EQ(statusText(), "High limit at az 321.5");
}

TEST_F(LimitsDialogTest, DoneAppliesTheProfileAndClosesCancelDoesNot) {
    LimitsDialog* e = open();
    press(Qt::RightButton, 5700, 3300);
    QPointer<LimitsDialog> watched(e);
    QTest::keyClick(e, Qt::Key_Escape);
    QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(watched.isNull());
    EXPECT_EQ(ctx().store.get("Corvane Vantrel II", "limits", "index-180", "<absent>"), "-1");  // as start-up stored it
    EXPECT_FALSE(ctx().limits.isSetPoint(180));  // the profile of before is back

    e = open();  // reloaded: the point was never stored
    EXPECT_FALSE(ctx().limits.isSetPoint(180));
    press(Qt::RightButton, 5700, 3300);
    watched = e;
    QTest::keyClick(e->cmdClear, Qt::Key_Return);
    QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(watched.isNull());
    EXPECT_EQ(ctx().store.get("Corvane Vantrel II", "limits", "index-180", "<absent>"), "2");
    EXPECT_EQ(row(90)[1], 15);  // filled between the set points
    EXPECT_TRUE(ctx().limits.limitsSet);
}

// A horizon drawn and applied with Done stays in force however the editor is
// next left without Done, even after Clear: a run must not slew under it.
TEST_F(LimitsDialogTest, LeavingWithoutDoneKeepsTheAppliedHorizon) {
    open();
    press(Qt::RightButton, 4350, 3750);  // azimuth 135, altitude 21
    press(Qt::RightButton, 8400, 1700);  // azimuth 270, altitude 62
    QTest::mouseClick(editor()->cmdDone, Qt::LeftButton);
    QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    ASSERT_EQ(editor(), nullptr);
    const auto applied = ctx().limits.limitPoints;
    ASSERT_EQ(row(250)[1], 56);

    const struct {
        const char* name;
        std::function<void(LimitsDialog*)> leave;
    } ways[] = {
        {"Cancel", [](LimitsDialog* e) { QTest::mouseClick(e->cmdCancel, Qt::LeftButton); }},
        {"Escape", [](LimitsDialog* e) { QTest::keyClick(e, Qt::Key_Escape); }},
        {"the main window activated",
         [this](LimitsDialog* e) {
             e->activateWindow();
             ASSERT_TRUE(QTest::qWaitFor([e] { return QApplication::activeWindow() == e; }));
             program.mainWindow().activateWindow();
             // The main window counts as active while its dialog is, so wait for the switch itself.
             ASSERT_TRUE(QTest::qWaitFor([this] { return QApplication::activeWindow() != editor(); }));
         }},
    };
    for (const auto& way : ways) {
        SCOPED_TRACE(way.name);
        LimitsDialog* e = open();
        ASSERT_NE(e, nullptr);
        QTest::mouseClick(e->cmdClear, Qt::LeftButton);
        QFrame* low = e->frmazLowLimit;
        QTest::mousePress(low, Qt::LeftButton, {}, QPoint(0, 0));
        QTest::mouseRelease(low, Qt::LeftButton, {}, low->mapFrom(e, at(3000, 1000)));
        way.leave(e);
        QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        ASSERT_EQ(editor(), nullptr);
        EXPECT_TRUE(boundsVerdict(ctx().limits, 250, 27).belowHorizon);
        EXPECT_FALSE(boundsVerdict(ctx().limits, 45, 90).outsideAzimuthRange());
        EXPECT_EQ(ctx().limits.limitPoints, applied);
        EXPECT_EQ(ctx().store.get("Corvane Vantrel II", "limits", "index-270", "<absent>"), "3");
    }
}

TEST_F(LimitsDialogTest, PointAtAzimuth360IsKept) {
    open();
    press(Qt::RightButton, 11100, 2000);
    EXPECT_EQ(row(360), (std::array<int, 3>{2, 56, 360}));
    editor()->cmdDone->click();
    QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    open();
    EXPECT_EQ(row(360), (std::array<int, 3>{2, 56, 360}));
    ASSERT_NE(editor()->marker(2), nullptr);
    EXPECT_EQ(editor()->marker(2)->pos(), at(11100, 2000));
}

std::string horizonSample(const std::string& name) { return std::string(HORIZON_SAMPLES_DIR) + "/" + name; }

// The rows an import of `file` gives, for comparing with what the editor holds.
HorizonProfile importedRows(const std::string& file) {
    HorizonProfile profile;
    EXPECT_EQ(importHorizonText(profile, test::readAll(file), file, std::nullopt).error, "");
    return profile;
}

int setPointCount(const HorizonProfile& profile) {
    int count = 0;
    for (int r = 0; r < HorizonProfile::kRows; ++r) count += profile.isSetPoint(r);
    return count;
}

TEST_F(LimitsDialogTest, ImportFillsTheChartDoneKeepsItCancelDropsIt) {
    LimitsDialog* e = open();
    const HorizonProfile garden = importedRows(horizonSample("garden.hpts"));
    modal.fileChoices.push_back(horizonSample("garden.hpts"));
    QTest::mouseClick(e->cmdImport, Qt::LeftButton);
    EXPECT_THAT(statusText(), ::testing::MatchesRegex("Imported [0-9]+ points from hpts"));
    EXPECT_EQ(ctx().limits.limitPoints, garden.limitPoints);
    EXPECT_EQ(ctx().limitsEditor.markers.get().size(), static_cast<std::size_t>(setPointCount(garden)));
    EXPECT_GT(ctx().limitsEditor.lines.get().size(), 10u);
    // The house: a control point's marker stands on the chart at 35 degrees.
    int houseRow = 200;
    while (!garden.isSetPoint(houseRow) || garden.limitPoints[houseRow][1] != 35) ++houseRow;
    ASSERT_LT(houseRow, 260);
    QLabel* house = e->marker(garden.limitPoints[houseRow][0]);
    ASSERT_NE(house, nullptr);
    EXPECT_EQ(house->pos(), at(300 + 30 * houseRow, 4800 - 50 * 35));
    EXPECT_EQ(ctx().store.get("Corvane Vantrel II", "limits", "alt-0", "<absent>"), "0");  // nothing stored yet

    QTest::mouseClick(e->cmdDone, Qt::LeftButton);
    QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    ASSERT_EQ(editor(), nullptr);
    e = open();
    EXPECT_EQ(ctx().limitsEditor.markers.get().size(), static_cast<std::size_t>(setPointCount(garden)));
    ASSERT_NE(e->marker(garden.limitPoints[houseRow][0]), nullptr);
    EXPECT_EQ(e->marker(garden.limitPoints[houseRow][0])->pos(), at(300 + 30 * houseRow, 4800 - 50 * 35));
    for (int r = 0; r <= 360; ++r)
        if (garden.isSetPoint(r)) {
            ASSERT_EQ(row(r), garden.limitPoints[static_cast<std::size_t>(r)]) << r;
        }

    // Another file, then Cancel: the garden comes back when it opens again.
    modal.fileChoices.push_back(horizonSample("backyard.hrz"));
    QTest::mouseClick(e->cmdImport, Qt::LeftButton);
    EXPECT_THAT(statusText(), ::testing::StartsWith("Imported "));
    QTest::mouseClick(e->cmdCancel, Qt::LeftButton);
    QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    open();
    for (int r = 0; r <= 360; ++r)
        if (garden.isSetPoint(r)) {
            ASSERT_EQ(row(r), garden.limitPoints[static_cast<std::size_t>(r)]) << r;
        }
    EXPECT_EQ(ctx().limitsEditor.markers.get().size(), static_cast<std::size_t>(setPointCount(garden)));
}

TEST_F(LimitsDialogTest, ImportOfABadFileNamesTheLineAndChangesNothing) {
    LimitsDialog* e = open();
    press(Qt::RightButton, 5700, 3300);
    const auto before = ctx().limits.limitPoints;
    const auto markers = ctx().limitsEditor.markers.get().size();
    const std::string bad = data / "trees.hrz";
    test::writeAll(bad, "# trees\n90 20\n100 2O\n");
    modal.fileChoices.push_back(bad);
    QTest::mouseClick(e->cmdImport, Qt::LeftButton);
    ASSERT_FALSE(modal.messages.empty());
    EXPECT_EQ(modal.messages.back(),
              "The horizon in " + bad + " could not be imported.\r\nline 3: '2O' is not a number");
    EXPECT_EQ(ctx().limits.limitPoints, before);
    EXPECT_EQ(ctx().limitsEditor.markers.get().size(), markers);

    modal.fileChoices.push_back(std::nullopt);  // Cancel in the dialog
    QTest::mouseClick(e->cmdImport, Qt::LeftButton);
    EXPECT_EQ(ctx().limits.limitPoints, before);
}

TEST_F(LimitsDialogTest, ExportWritesTheChartFilledInTheFormOfItsExtension) {
    LimitsDialog* e = open();
    press(Qt::RightButton, 5700, 3300);  // azimuth 180, altitude 30
    const std::string file = data / "chart.hpts";
    modal.fileChoices.push_back(file);
    QTest::mouseClick(e->cmdExport, Qt::LeftButton);
    EXPECT_EQ(statusText(), "Exported to " + file);
    const HorizonReading written = readHorizon(test::readAll(file), HorizonFormat::Hpts);
    ASSERT_EQ(written.error, "");
    ASSERT_EQ(written.pairs.size(), 360u);
    EXPECT_EQ(written.pairs[180].altitude, 30);
    EXPECT_EQ(written.pairs[90].altitude, 15);
    EXPECT_FALSE(ctx().limits.isSetPoint(90));  // the chart's rows stay unfilled
    EXPECT_EQ(ctx().store.get("Corvane Vantrel II", "limits", "index-180", "<absent>"), "-1");
}

TEST_F(LimitsDialogTest, AddMountPositionReadsTheSimulatedMount) {
    ctx().store.set("Corvane Vantrel II", "Simulator", "parkAz", "123.4");
    ctx().store.set("Corvane Vantrel II", "Simulator", "parkAlt", "41.6");
    LimitsDialog* e = open();
    QTest::mouseClick(e->cmdAddMount, Qt::LeftButton);
    EXPECT_EQ(statusText(), "Mount at az 123.4, alt 41.6");
    EXPECT_EQ(row(123), (std::array<int, 3>{2, 42, 123}));
    QLabel* marker = e->marker(2);
    ASSERT_NE(marker, nullptr);
    EXPECT_EQ(marker->pos(), at(300 + 30 * 123, 4800 - 50 * 42));
    EXPECT_TRUE(modal.messages.empty()) << modal.messages.front();
    // Disconnected again: the operation's objects are gone.
    EXPECT_EQ(ctx().objects.objTele, nullptr);
    EXPECT_TRUE(ctx().main.tools_limits.enabled.get());

    // The same place again is an occupied azimuth, as for a right click there.
    QTest::mouseClick(e->cmdAddMount, Qt::LeftButton);
    EXPECT_EQ(clickText(), "Duplicate point");
    EXPECT_EQ(ctx().limitsEditor.markers.get().size(), 3u);
}

TEST_F(LimitsDialogTest, StoredValueThatCannotBeReadKeepsTheEditorClosed) {
    start();
    ctx().store.set("Corvane Vantrel II", "limits", "index-5", "2");
    ctx().store.set("Corvane Vantrel II", "limits", "alt-5", "abc");
    EXPECT_EQ(open(), nullptr);
    EXPECT_THAT(modal.messages, ElementsAre("Getting alt registry values for index 5\r\nError #: 13 - Type mismatch"));
}

TEST_F(LimitsDialogTest, ActivatingTheMainWindowClosesTheEditor) {
    QPointer<LimitsDialog> watched(open());
    ASSERT_FALSE(watched.isNull());
    QEvent activate(QEvent::WindowActivate);
    QApplication::sendEvent(&program.mainWindow(), &activate);
    QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(watched.isNull());
}

}  // namespace
}  // namespace vantrel
