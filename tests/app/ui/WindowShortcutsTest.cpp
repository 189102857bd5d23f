// The menu's keys pressed in the sky view and the pointing-model window, as a
// user presses them there: each key does what it does in the main window, once.
#include "app/ui/Program.h"
#include "state/Context.h"
#include "support/ProgramFixture.h"

#include <QApplication>
#include <QPointer>
#include <QTest>
#include <QWidget>

#include <gtest/gtest.h>

#include <string>

namespace vantrel {
namespace {

void deleteClosedWindows() { QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete); }

// Each window as a key press finds it: open and shown, or not.
struct Step {
    const char* focused;  // the window whose focus widget gets the key
    Qt::Key key;
    const char* window;  // the window the key opens or closes
    bool shownAfter;
};

struct Case {
    const char* name;
    const char* opened;  // the view opened from the menu before the keys
    std::vector<Step> steps;
};
void PrintTo(const Case& c, std::ostream* os) { *os << c.name; }

class WindowShortcutsTest : public test::ProgramFixture, public ::testing::WithParamInterface<Case> {
protected:
    void SetUp() override {
        // The dialogs open beside the windows rather than modal, so that a
        // test can look at them.
        ctx().settings.onTop = true;
        program.start();
        QApplication::processEvents();
    }
    void TearDown() override {
        for (const auto& text : modal.messages) ADD_FAILURE() << "unexpected message box: " << text;
    }

    QWidget* window(const std::string& name) {
        if (name == "frmStart") return &program.mainWindow();
        return program.mainWindow().findChild<QWidget*>(QString::fromStdString(name));
    }
    bool shown(const std::string& name) {
        QWidget* w = window(name);
        return w && w->isVisible();
    }
    void openView(const std::string& name) {
        (name == "frmSky" ? program.mainWindow().view_sky : program.mainWindow().view_model)->trigger();
        QApplication::processEvents();
    }
    // The key goes to the widget with the focus in the active window, as
    // the window system delivers it.
    void press(QWidget* target, Qt::Key key) {
        target->activateWindow();
        ASSERT_TRUE(QTest::qWaitFor([target] { return QApplication::activeWindow() == target; }));
        QWidget* focus = QApplication::focusWidget();
        QTest::keyClick(focus && focus->window() == target ? focus : target, key, Qt::ControlModifier);
        QApplication::processEvents();
        deleteClosedWindows();
    }
};

TEST_P(WindowShortcutsTest, KeyInAViewActsOnceAsInTheMainWindow) {
    const Case& c = GetParam();
    openView(c.opened);
    ASSERT_TRUE(shown(c.opened));
    for (const Step& s : c.steps) {
        QWidget* focused = window(s.focused);
        ASSERT_NE(focused, nullptr) << s.focused;
        ASSERT_TRUE(focused->isVisible()) << s.focused;
        press(focused, s.key);
        EXPECT_EQ(shown(s.window), s.shownAfter)
            << QKeySequence(Qt::ControlModifier | s.key).toString().toStdString() << " in " << s.focused;
    }
}

INSTANTIATE_TEST_SUITE_P(Program, WindowShortcutsTest,
                         ::testing::Values(
                             // A second press from the same view closes what the first opened:
                             // a key that fired twice, or not at all, would leave it open.
                             Case{"CtrlMFromTheSkyView",
                                  "frmSky",
                                  {{"frmSky", Qt::Key_M, "frmModel", true}, {"frmSky", Qt::Key_M, "frmModel", false}}},
                             Case{"CtrlKFromTheModelWindow",
                                  "frmModel",
                                  {{"frmModel", Qt::Key_K, "frmSky", true}, {"frmModel", Qt::Key_K, "frmSky", false}}},
                             // Its own key closes each view, with the other one open beside it.
                             Case{"EachViewsOwnKey",
                                  "frmSky",
                                  {{"frmSky", Qt::Key_M, "frmModel", true},
                                   {"frmModel", Qt::Key_M, "frmModel", false},
                                   {"frmSky", Qt::Key_K, "frmSky", false}}},
                             Case{"CtrlLFromTheSkyView", "frmSky", {{"frmSky", Qt::Key_L, "frmLimits", true}}},
                             Case{"CtrlPFromTheModelWindow", "frmModel", {{"frmModel", Qt::Key_P, "frmPoints", true}}},
                             Case{"CtrlDFromTheSkyView", "frmSky", {{"frmSky", Qt::Key_D, "frmSettings", true}}},
                             // Exit is the main window's alone: the program and the view stay.
                             Case{"CtrlXInAViewExitsNothing",
                                  "frmSky",
                                  {{"frmSky", Qt::Key_X, "frmStart", true}, {"frmSky", Qt::Key_X, "frmSky", true}}}),
                         [](const ::testing::TestParamInfo<Case>& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace vantrel
