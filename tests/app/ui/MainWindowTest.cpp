// The real main window on the offscreen platform: layout, captions, menus, the
// binding to the core's fields and the handlers reached through the widgets.
#include "app/ui/Program.h"
#include "config/Output.h"
#include "platform/SettingsStore.h"
#include "support/Captions.h"
#include "support/Fakes.h"
#include "support/ProgramFixture.h"
#include "support/TempDirs.h"
#include "support/Typing.h"

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScrollBar>
#include <QStyle>
#include <QStyleOptionSlider>
#include <QTest>
#include <QWheelEvent>

#include <gtest/gtest.h>

#include <cstdlib>
#include <functional>
#include <string>
#include <vector>

namespace vantrel {
namespace {

using test::FakeModal;
using test::readAll;
using test::retype;
using test::str;
using test::TempDir;

// Every test gets its own store and data folder, so nothing reaches the real
// ~/.config or ~/.local/share and no test sees another's settings.
class MainWindowTest : public test::ProgramFixture {
protected:
    MainWindowTest() {}

    void TearDown() override {
        // A message box here means a handler failed behind the test's back.
        for (const auto& text : modal.messages) ADD_FAILURE() << "unexpected message box: " << text;
    }

    MainWindow& start() {
        program.start();
        QApplication::processEvents();
        return program.mainWindow();
    }

    MainWindow& window() { return program.mainWindow(); }

    template <class Widget = QWidget>
    Widget* child(const char* name) {
        auto* w = window().findChild<Widget*>(name);
        if (!w) ADD_FAILURE() << "no " << name;
        return w;
    }

    // A control of the window's own client area: a search of every child
    // would also meet the dialogs' controls of the same name.
    template <class Widget = QWidget>
    Widget* control(const char* name) {
        return window().centralWidget()->findChild<Widget*>(name, Qt::FindDirectChildrenOnly);
    }

    // What a later run of the program would read from the store.
    std::string stored(std::string_view key) {
        SettingsStore fresh(config.path());
        return fresh.get("Corvane Vantrel II", "Resume", key, "<absent>");
    }
};

// ---------------------------------------------------------------- geometry

struct Place {
    const char* name;
    int left, top, width, height;  // twips
};

void PrintTo(const Place& p, std::ostream* os) { *os << p.name; }

class MainWindowPlaceTest : public MainWindowTest, public ::testing::WithParamInterface<Place> {};

TEST_P(MainWindowPlaceTest, ControlSitsAtItsPlaceInTheClientArea) {
    const Place& p = GetParam();
    MainWindow& w = start();
    QWidget* control = child(p.name);
    ASSERT_NE(control, nullptr);
    EXPECT_EQ(control->parentWidget(), w.centralWidget());
    EXPECT_EQ(control->geometry(), QRect(p.left / 15, p.top / 15, p.width / 15, p.height / 15));
    EXPECT_TRUE(control->isVisible());
}

INSTANTIATE_TEST_SUITE_P(
    Controls, MainWindowPlaceTest,
    ::testing::Values(Place{"lblSky", 240, 120, 6135, 375}, Place{"lblVersion", 7860, 240, 1635, 255},
                      Place{"Text5", 1440, 780, 975, 315}, Place{"VScroll1", 2400, 780, 255, 315},
                      Place{"comboBin", 3960, 780, 975, 315}, Place{"Command10", 5280, 780, 1095, 315},
                      Place{"Combo1", 6480, 780, 1935, 315}, Place{"Command1", 8640, 780, 795, 315},
                      Place{"txtStatus", 180, 1560, 4755, 2295}, Place{"txtErrors", 5220, 1560, 3195, 2295},
                      Place{"Command2", 8640, 1560, 795, 555}, Place{"cmdPause", 8640, 2400, 795, 375},
                      Place{"Command4", 8640, 2940, 795, 375}, Place{"Command3", 8640, 3480, 795, 375},
                      Place{"lblMsg", 180, 4020, 9255, 255}),
    [](const ::testing::TestParamInfo<Place>& info) { return std::string(info.param.name); });

TEST_F(MainWindowTest, ClientAreaIsFixedBelowTheMenuBar) {
    MainWindow& w = start();
    const int menuHeight = w.menuBar()->height();
    ASSERT_GT(menuHeight, 0);
    EXPECT_EQ(w.centralWidget()->size(), QSize(642, 292));
    EXPECT_EQ(w.centralWidget()->y(), menuHeight);
    EXPECT_EQ(w.size(), QSize(642, 292 + menuHeight));
    // Not resizable: the smallest and largest sizes are the size itself.
    EXPECT_EQ(w.minimumSize(), w.size());
    EXPECT_EQ(w.maximumSize(), w.size());
}

// ---------------------------------------------------------------- captions

TEST_F(MainWindowTest, CaptionsAfterStartUp) {
    MainWindow& w = start();
    EXPECT_EQ(str(w.windowTitle()), "Vantrel II - Corvane Software");
    struct Caption {
        const char* name;
        const char* text;
    };
    const Caption labels[] = {{"lblVersion", "Ver. 2.2.0"},
                              {"lblSky", "Vantrel II - TheSky version 5"},
                              {"Label3", "Errors"},
                              {"Label2", "Status"}};
    for (const auto& c : labels) {
        SCOPED_TRACE(c.name);
        auto* label = control<QLabel>(c.name);
        ASSERT_NE(label, nullptr);
        EXPECT_EQ(str(label->text()), c.text);
    }
    struct Button {
        const char* name;
        const char* text;
        bool enabled;
    };
    const Button buttons[] = {{"Command10", "Go to point", false}, {"Command1", "Map Cur", true},
                              {"Command2", "GO", false},           {"cmdPause", "Pause", true},
                              {"Command4", "Stop", false},         {"Command3", "Exit", true}};
    for (const auto& b : buttons) {
        SCOPED_TRACE(b.name);
        auto* button = control<QPushButton>(b.name);
        ASSERT_NE(button, nullptr);
        EXPECT_EQ(str(button->text()), b.text);
        EXPECT_EQ(button->isEnabled(), b.enabled);
    }
}

TEST_F(MainWindowTest, ToolTipsKeepTheirWording) {
    start();
    const std::pair<const char*, const char*> tips[] = {{"Command10", "Go to the ponit shown at right"},
                                                        {"Command3", "Esit the program"}};
    for (const auto& [name, tip] : tips) {
        SCOPED_TRACE(name);
        QWidget* w = control(name);
        ASSERT_NE(w, nullptr);
        EXPECT_EQ(str(w->toolTip()), tip);
    }
}

TEST_F(MainWindowTest, BinModesInOrderWithTheFirstShown) {
    start();
    auto* combo = child<QComboBox>("comboBin");
    ASSERT_NE(combo, nullptr);
    std::vector<std::string> items;
    for (int i = 0; i < combo->count(); ++i) items.push_back(str(combo->itemText(i)));
    EXPECT_EQ(items, (std::vector<std::string>{"1x1", "2x2", "3x3"}));
    EXPECT_EQ(str(combo->currentText()), "1x1");
}

// ---------------------------------------------------------------- menus

struct MenuItem {
    const char* name;
    const char* text;      // nullptr: not checked
    const char* shortcut;  // nullptr: not checked
    bool checkable;
    const char* menu;
};

void PrintTo(const MenuItem& m, std::ostream* os) { *os << m.name; }

class MainWindowMenuTest : public MainWindowTest, public ::testing::WithParamInterface<MenuItem> {};

TEST_P(MainWindowMenuTest, ItemIsInItsMenu) {
    const MenuItem& m = GetParam();
    MainWindow& w = start();
    auto* action = child<QAction>(m.name);
    ASSERT_NE(action, nullptr);
    if (m.text) {
        EXPECT_EQ(str(action->text()), m.text);
    }
    if (m.shortcut) {
        EXPECT_EQ(action->shortcut(), QKeySequence(m.shortcut));
    }
    EXPECT_EQ(action->isCheckable(), m.checkable);

    std::vector<std::string> holders;
    for (QAction* top : w.menuBar()->actions()) {
        if (top->menu() && top->menu()->actions().contains(action))
            holders.push_back(str(top->menu()->title().remove('&')));
    }
    EXPECT_EQ(holders, std::vector<std::string>{m.menu});
}

INSTANTIATE_TEST_SUITE_P(Actions, MainWindowMenuTest,
                         ::testing::Values(MenuItem{"file_input", "Select input file", "Ctrl+I", false, "File"},
                                           MenuItem{"file_save_unmapped", nullptr, nullptr, false, "File"},
                                           MenuItem{"file_exit", "Exit", "Ctrl+X", false, "File"},
                                           MenuItem{"edit_copy", "Copy", nullptr, false, "Edit"},
                                           MenuItem{"options_settings", "Set Defaults", "Ctrl+D", false, "Options"},
                                           MenuItem{"options_run_order", "Run order...", nullptr, false, "Options"},
                                           MenuItem{"option_Sky6", "Use TheSky version 6", nullptr, true, "Options"},
                                           MenuItem{"tools_points", "Make points list", "Ctrl+P", false, "Tools"},
                                           MenuItem{"tools_limits", "Set Limits", "Ctrl+L", false, "Tools"}),
                         [](const ::testing::TestParamInfo<MenuItem>& info) { return std::string(info.param.name); });

// The buttons' captions clear of their edges, Pause's second caption too, in
// one face.
TEST_F(MainWindowTest, ButtonCaptionsAreWholeInOneFace) {
    MainWindow& w = start();
    ctx().main.pause.caption.set("Resume");
    for (QPushButton* b : {w.goToPoint, w.mapCurrent, w.go, w.pause, w.stop, w.exit}) {
        EXPECT_TRUE(test::captionWhole(b));
        EXPECT_EQ(b->font().pointSizeF(), w.mapCurrent->font().pointSizeF()) << str(b->objectName());
    }
}

TEST_F(MainWindowTest, MenusInOrder) {
    MainWindow& w = start();
    std::vector<std::string> titles;
    for (QAction* top : w.menuBar()->actions())
        if (top->menu()) titles.push_back(str(top->menu()->title().remove('&')));
    EXPECT_EQ(titles, (std::vector<std::string>{"File", "Edit", "Options", "Tools", "View"}));
}

// ---------------------------------------------------------------- binding

// The exposure the scroll bar stands for: it runs from 300 at the top to 1 at
// the bottom, so its upper arrow adds.
int exposureOf(const QScrollBar* bar) { return bar->minimum() + bar->maximum() - bar->value(); }

// Where the style draws a part of the bar, in the bar's own pixels.
QRect partOf(const QScrollBar* bar, QStyle::SubControl part) {
    QStyleOptionSlider option;
    option.initFrom(bar);
    option.orientation = bar->orientation();
    option.minimum = bar->minimum();
    option.maximum = bar->maximum();
    option.sliderPosition = bar->sliderPosition();
    option.sliderValue = bar->value();
    option.singleStep = bar->singleStep();
    option.pageStep = bar->pageStep();
    option.upsideDown = bar->invertedAppearance();
    option.subControls = QStyle::SC_All;
    return bar->style()->subControlRect(QStyle::CC_ScrollBar, &option, part, bar);
}

void clickPart(QScrollBar* bar, QStyle::SubControl part) {
    const QRect where = partOf(bar, part);
    ASSERT_FALSE(where.isEmpty());
    ASSERT_TRUE(bar->rect().contains(where.center()));
    QTest::mouseClick(bar, Qt::LeftButton, {}, where.center());
}

void turnWheel(QScrollBar* bar, int notches) {
    const QPointF at = bar->rect().center();
    QWheelEvent wheel(at, bar->mapToGlobal(at), QPoint(), QPoint(0, 120 * notches), Qt::NoButton, Qt::NoModifier,
                      Qt::NoScrollPhase, false);
    QApplication::sendEvent(bar, &wheel);
}

struct Typed {
    const char* label;
    const char* text;
    const char* shown;  // in the widget and the core field afterwards
    int scroll;
};

void PrintTo(const Typed& t, std::ostream* os) { *os << '"' << t.text << '"'; }

class MainWindowExposureTest : public MainWindowTest, public ::testing::WithParamInterface<Typed> {};

TEST_P(MainWindowExposureTest, TypedExposureReachesCoreAndScrollBar) {
    const Typed& t = GetParam();
    start();
    auto* edit = child<QLineEdit>("Text5");
    auto* bar = child<QScrollBar>("VScroll1");
    ASSERT_TRUE(edit && bar);
    retype(edit, t.text);
    EXPECT_EQ(str(edit->text()), t.shown);
    EXPECT_EQ(ctx().main.exposure.get(), t.shown);
    EXPECT_EQ(exposureOf(bar), t.scroll);
    EXPECT_EQ(ctx().main.exposureBar.get(), t.scroll);
}

INSTANTIATE_TEST_SUITE_P(Texts, MainWindowExposureTest,
                         ::testing::Values(Typed{"HalfDownToEven", "2.5", "2.5", 2},
                                           Typed{"HalfUpToEven", "3.5", "3.5", 4}, Typed{"Whole", "45", "45", 45},
                                           Typed{"AboveBarRange", "500", "500", 300},
                                           Typed{"BelowBarRange", "0", "0", 1}, Typed{"Letter", "x", "10", 10}),
                         [](const ::testing::TestParamInfo<Typed>& info) { return std::string(info.param.label); });

// The user's ways of moving the bar, each from a typed text: the upper arrow
// adds a second, the lower one takes one away, as the Up and Down keys and
// the wheel turned away from the user and towards.
TEST_F(MainWindowTest, ScrollBarMovesTheExposureTheWayItsArrowsPoint) {
    struct Case {
        const char* name;
        const char* typed;
        std::function<void(QScrollBar*)> act;
        const char* shown;
    };
    auto upper = [](QScrollBar* bar) { clickPart(bar, QStyle::SC_ScrollBarSubLine); };
    auto lower = [](QScrollBar* bar) { clickPart(bar, QStyle::SC_ScrollBarAddLine); };
    const Case cases[] = {
        {"upper arrow from a fraction", "2.5", upper, "3"},
        {"upper arrow twice", "10",
         [&](QScrollBar* b) {
             upper(b);
             upper(b);
         },
         "12"},
        {"lower arrow", "10", lower, "9"},
        {"lower arrow stops at 1", "2",
         [&](QScrollBar* b) {
             lower(b);
             lower(b);
             lower(b);
         },
         "1"},
        {"upper arrow at the top changes nothing", "300", upper, "300"},
        {"Up key", "10", [](QScrollBar* b) { QTest::keyClick(b, Qt::Key_Up); }, "11"},
        {"Down key", "10", [](QScrollBar* b) { QTest::keyClick(b, Qt::Key_Down); }, "9"},
        {"wheel away from the user", "10", [](QScrollBar* b) { turnWheel(b, 1); }, "11"},
        {"wheel towards the user", "10", [](QScrollBar* b) { turnWheel(b, -1); }, "9"},
    };
    start();
    auto* edit = child<QLineEdit>("Text5");
    auto* bar = child<QScrollBar>("VScroll1");
    ASSERT_TRUE(edit && bar);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        retype(edit, c.typed);
        c.act(bar);
        EXPECT_EQ(str(edit->text()), c.shown);
        EXPECT_EQ(ctx().main.exposure.get(), c.shown);
    }
}

TEST_F(MainWindowTest, CoreChangesShowInTheWidgets) {
    MainWindow& w = start();
    MainWindowFields& f = ctx().main;

    f.messageLine.set("x");
    EXPECT_EQ(str(w.messageLine->text()), "x");
    f.errorsLabel.set("Errors: 2");
    EXPECT_EQ(str(w.errorsLabel->text()), "Errors: 2");
    f.caption.set("Busy");
    EXPECT_EQ(str(w.windowTitle()), "Busy");
    f.exposure.set("60");
    EXPECT_EQ(str(w.exposure->text()), "60");
    EXPECT_EQ(exposureOf(w.exposureBar), 60);
    f.binMode.select(2);
    EXPECT_EQ(str(w.binMode->currentText()), "3x3");
    f.go.enabled.set(true);
    EXPECT_TRUE(w.go->isEnabled());
    f.exit.caption.set("Quit");
    EXPECT_EQ(str(w.exit->text()), "Quit");
    f.tools_limits.enabled.set(!f.tools_limits.enabled.get());
    EXPECT_EQ(w.tools_limits->isEnabled(), f.tools_limits.enabled.get());
}

TEST_F(MainWindowTest, TypedBinModeReachesTheCore) {
    MainWindow& w = start();
    retype(w.binMode->lineEdit(), "2x2");
    EXPECT_EQ(ctx().main.binMode.text.get(), "2x2");
    EXPECT_EQ(ctx().main.binMode.listIndex.get(), -1);
}

// ---------------------------------------------------------------- panes

TEST_F(MainWindowTest, AppendedPaneTextShowsWithoutCarriageReturns) {
    MainWindow& w = start();
    struct Pane {
        TextPane& field;
        QPlainTextEdit* widget;
    };
    const Pane panes[] = {{ctx().main.statusPane, w.statusPane}, {ctx().main.errorsPane, w.errorsPane}};
    for (const auto& p : panes) {
        SCOPED_TRACE(str(p.widget->objectName()));
        p.field.append("abc");
        p.field.append("def\r\n");
        EXPECT_EQ(str(p.widget->toPlainText()), "abcdef\n");
        EXPECT_EQ(p.widget->document()->blockCount(), 2);  // one line, then the empty one after it
        p.field.append("ghi\r\n");
        EXPECT_EQ(str(p.widget->toPlainText()), "abcdef\nghi\n");
        p.field.clear();
        EXPECT_EQ(str(p.widget->toPlainText()), "");
    }
}

TEST_F(MainWindowTest, PauseButtonTogglesAndReportsInTheStatusPane) {
    MainWindow& w = start();
    QTest::mouseClick(w.pause, Qt::LeftButton);
    EXPECT_EQ(str(w.statusPane->toPlainText()), "PAUSE received, completing current point...\n");
    EXPECT_EQ(str(w.pause->text()), "Resume");
    EXPECT_TRUE(ctx().state.pauseRequested);

    QTest::mouseClick(w.pause, Qt::LeftButton);
    EXPECT_EQ(str(w.statusPane->toPlainText()), "PAUSE received, completing current point...\nResuming after pause.\n");
    EXPECT_EQ(str(w.pause->text()), "Pause");
    EXPECT_FALSE(ctx().state.pauseRequested);

    // The run log sits in the test's own data folder.
    EXPECT_EQ(readAll(data.path() + "/Vantrel/vantrel2.log"),
              "PAUSE received, completing current point...\r\nResuming after pause.\r\n");
}

// ---------------------------------------------------------------- closing

struct CloseCase {
    const char* label;
    const char* exposure;  // typed
    const char* bin;       // typed
    const char* storedExposure;
    const char* storedBin;
};

void PrintTo(const CloseCase& c, std::ostream* os) { *os << c.label; }

class MainWindowCloseTest : public MainWindowTest, public ::testing::WithParamInterface<CloseCase> {};

TEST_P(MainWindowCloseTest, ClosingStoresExposureAndBin) {
    const CloseCase& c = GetParam();
    MainWindow& w = start();
    retype(w.exposure, c.exposure);
    retype(w.binMode->lineEdit(), c.bin);

    EXPECT_TRUE(w.close());
    EXPECT_FALSE(w.isVisible());
    EXPECT_EQ(stored("myExposure"), c.storedExposure);
    EXPECT_EQ(stored("myBin"), c.storedBin);
    // The repaired values show too.
    EXPECT_EQ(str(w.exposure->text()), c.storedExposure);
    EXPECT_EQ(str(w.binMode->currentText()), c.storedBin);
}

INSTANTIATE_TEST_SUITE_P(Fields, MainWindowCloseTest,
                         ::testing::Values(CloseCase{"Repaired", "", "12x", "10", "1x1"},
                                           CloseCase{"TooShortBin", "7", "x", "7", "1x1"},
                                           CloseCase{"Kept", "25", "2x2", "25", "2x2"}),
                         [](const ::testing::TestParamInfo<CloseCase>& info) { return std::string(info.param.label); });

TEST_F(MainWindowTest, ExitButtonClosesTheWindowAndSilencesOutput) {
    MainWindow& w = start();
    retype(w.exposure, "33");
    QTest::mouseClick(w.exit, Qt::LeftButton);
    EXPECT_FALSE(w.isVisible());
    EXPECT_TRUE(ctx().state.outputSuppressed);
    EXPECT_TRUE(ctx().state.cancelRequested);
    EXPECT_EQ(stored("myExposure"), "33");  // the close handler ran

    appendStatus(ctx(), "late\r\n");
    EXPECT_EQ(str(w.statusPane->toPlainText()), "");
}

TEST_F(MainWindowTest, FileExitClosesTheWindow) {
    MainWindow& w = start();
    w.file_exit->trigger();
    EXPECT_FALSE(w.isVisible());
    EXPECT_EQ(stored("myBin"), "1x1");
    EXPECT_FALSE(ctx().state.outputSuppressed);
}

// ---------------------------------------------------------------- Edit > Copy

TEST_F(MainWindowTest, CopyPutsBothPanesOnTheClipboard) {
    MainWindow& w = start();
    QClipboard* clipboard = QGuiApplication::clipboard();
    clipboard->setText("probe");
    if (clipboard->text() != "probe") GTEST_SKIP() << "the clipboard of this Qt platform keeps no text";

    const std::string rule(79, '-');
    struct Case {
        const char* status;
        const char* errors;
        std::string copied;
    };
    const Case cases[] = {
        {"", "", "\r\n\r\n" + rule + "\r\nERRORS\r\n" + rule + "\r\n"},
        {"one\r\n", "bad\r\n", "one\r\n\r\n\r\n" + rule + "\r\nERRORS\r\n" + rule + "\r\nbad\r\n"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.status);
        ctx().main.statusPane.clear();
        ctx().main.errorsPane.clear();
        ctx().main.statusPane.append(c.status);
        ctx().main.errorsPane.append(c.errors);
        w.edit_copy->trigger();
        EXPECT_EQ(str(clipboard->text()), c.copied);
        EXPECT_EQ(str(w.messageLine->text()), "Status/Error text copied to clipboard.");
    }
}

// ---------------------------------------------------------------- TheSky version

class MainWindowSkyTest : public MainWindowTest, public ::testing::WithParamInterface<const char*> {};

TEST_P(MainWindowSkyTest, Sky6ItemSwitchesTheVersionBackAndForth) {
    const std::string first = GetParam();
    if (first != "<none>") ctx().store.set("Corvane Vantrel II", "Resume", "targetVersion", first);
    MainWindow& w = start();
    const bool startsOn6 = first == "6";
    EXPECT_EQ(w.option_Sky6->isChecked(), startsOn6);
    EXPECT_EQ(str(w.skyLabel->text()), std::string("Vantrel II - TheSky version ") + (startsOn6 ? "6" : "5"));

    for (int step = 1; step <= 3; ++step) {
        SCOPED_TRACE("trigger " + std::to_string(step));
        const bool on6 = (step % 2 == 1) != startsOn6;
        const std::string version = on6 ? "6" : "5";
        w.option_Sky6->trigger();
        EXPECT_EQ(w.option_Sky6->isChecked(), on6);
        EXPECT_EQ(str(w.skyLabel->text()), "Vantrel II - TheSky version " + version);
        EXPECT_EQ(stored("targetVersion"), version);
    }
}

INSTANTIATE_TEST_SUITE_P(StoredVersions, MainWindowSkyTest, ::testing::Values("<none>", "5", "6"),
                         [](const ::testing::TestParamInfo<const char*>& info) {
                             const std::string v = info.param;
                             return v == "<none>" ? std::string("NoneStored") : "Stored" + v;
                         });

}  // namespace
}  // namespace vantrel
