// The point list dialog's real widgets on the offscreen platform: opened from
// the main window's Tools menu, its layout, keys and buttons.
#include "app/ui/Program.h"
#include "points/ui/PointListDialog.h"
#include "state/Context.h"
#include "support/Captions.h"
#include "support/Fakes.h"
#include "support/Predicted.h"
#include "support/ProgramFixture.h"
#include "support/TempDirs.h"
#include "support/Typing.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPushButton>
#include <QScrollBar>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <utility>
#include <vector>

namespace vantrel {
namespace {

using test::FakeModal;
using test::retype;
using test::str;
using test::TempDir;

class PointListDialogTest : public test::ProgramFixture {
protected:
    PointListDialogTest() {
        program.start();
        QApplication::processEvents();
    }
    ~PointListDialogTest() override {
        for (QWidget* w : QApplication::topLevelWidgets())
            if (auto* dialog = qobject_cast<PointListDialog*>(w)) delete dialog;
    }

    QAction* makePointsList() { return program.mainWindow().tools_points; }

    // Opens the dialog without blocking (always on top), as Tools > Make points list does.
    PointListDialog* openOnTop() {
        ctx().settings.onTop = true;
        makePointsList()->trigger();
        QApplication::processEvents();
        return dialog();
    }
    PointListDialog* dialog() { return program.mainWindow().findChild<PointListDialog*>("frmPoints"); }
};

struct Place {
    const char* name;
    int left, top, width, height;  // twips
};

// Every caption whole, and all in the dialog's one face: none shrunk on its own.
TEST_F(PointListDialogTest, CaptionsAreWholeInOneFace) {
    PointListDialog* d = openOnTop();
    ASSERT_NE(d, nullptr);
    int captions = 0;
    for (QWidget* w : d->findChildren<QWidget*>()) {
        if (!qobject_cast<QLabel*>(w) && !qobject_cast<QCheckBox*>(w) && !qobject_cast<QPushButton*>(w)) continue;
        ++captions;
        EXPECT_TRUE(test::captionWhole(w));
        EXPECT_EQ(w->font().pointSizeF(), d->font().pointSizeF()) << str(w->objectName());
    }
    EXPECT_EQ(captions, 14) << "13 and the predicted sigma's";
}

TEST_F(PointListDialogTest, ControlsSitAtTheirPlaces) {
    PointListDialog* d = openOnTop();
    ASSERT_NE(d, nullptr);
    EXPECT_TRUE(d->isVisible());
    EXPECT_EQ(str(d->windowTitle()), "Make a list of points");
    EXPECT_EQ(d->size(), QSize(434, 409));
    EXPECT_EQ(d->minimumSize(), d->maximumSize());
    EXPECT_FALSE(d->windowFlags() & Qt::WindowCloseButtonHint);
    EXPECT_FALSE(d->windowFlags() & Qt::WindowMinMaxButtonsHint);

    const Place places[] = {{"txtDensity", 1740, 120, 855, 315},   {"txtLowALT", 1740, 660, 855, 285},
                            {"txtHighALT", 1740, 1020, 855, 285},  {"txtInitRadius", 4140, 240, 855, 285},
                            {"txtLowAZ", 4140, 660, 855, 285},     {"txtHighAZ", 4140, 1020, 855, 285},
                            {"chkInit", 5220, 120, 1095, 255},     {"chkEastFirst", 5220, 360, 1095, 255},
                            {"chkALTFirst", 5220, 600, 1095, 255}, {"cmdMakeList", 5220, 960, 1095, 375},
                            {"txtPoints", 180, 1560, 6135, 3675},  {"Command2", 180, 5520, 1215, 375},
                            {"Command1", 4980, 5520, 1335, 375}};
    for (const Place& p : places) {
        auto* control = d->findChild<QWidget*>(p.name);
        ASSERT_NE(control, nullptr) << p.name;
        EXPECT_EQ(control->geometry(), QRect(p.left / 15, p.top / 15, p.width / 15, p.height / 15)) << p.name;
    }

    // Labels: right-aligned, each ending before its field; the density label bold.
    struct Caption {
        const char* name;
        const char* text;
        int left, top;
    };
    for (const Caption& c : {Caption{"lblDensity", "Density factor", 300, 120},
                             {"lblDensityRange", "(5 to 50)", 900, 300},
                             {"lblLowALT", "Low alt limit", 420, 660},
                             {"lblHighALT", "High alt limit", 420, 1020},
                             {"lblInitRadius", "Initial radius (deg.)", 2700, 240},
                             {"lblLowAZ", "Low AZ limit", 2820, 660},
                             {"lblHighAZ", "High AZ limit", 2820, 1020}}) {
        auto* l = d->findChild<QLabel*>(c.name);
        ASSERT_NE(l, nullptr) << c.name;
        EXPECT_EQ(str(l->text()), c.text);
        EXPECT_EQ(l->pos(), QPoint(c.left / 15, c.top / 15)) << c.name;
        EXPECT_TRUE(l->alignment() & Qt::AlignRight) << c.name;
    }
    EXPECT_TRUE(d->findChild<QLabel*>("lblDensity")->font().bold());

    EXPECT_EQ(str(d->startWithCluster->text()), "Init Active");
    EXPECT_EQ(str(d->eastFirst->text()), "East first");
    EXPECT_EQ(str(d->altitudeFirst->text()), "ALT first");
    EXPECT_EQ(str(d->makeList->text()), "Make List");
    EXPECT_EQ(str(d->saveToFile->text()), "Save to file");
    EXPECT_EQ(str(d->done->text()), "Done");
    EXPECT_TRUE(d->makeList->isDefault());
}

TEST_F(PointListDialogTest, OpensWithTheRememberedValues) {
    ctx().store.set("Corvane Vantrel II", "resume", "density", "33");
    PointListDialog* d = openOnTop();
    ASSERT_NE(d, nullptr);
    EXPECT_EQ(str(d->density->text()), "33");
    EXPECT_EQ(str(d->highAzimuth->text()), "354");
    EXPECT_EQ(str(d->clusterRadius->text()), "3");
    EXPECT_FALSE(d->startWithCluster->isChecked());
    EXPECT_TRUE(d->eastFirst->isChecked());
    EXPECT_TRUE(d->altitudeFirst->isChecked());
    EXPECT_FALSE(d->saveToFile->isEnabled());
    EXPECT_TRUE(d->done->isEnabled());
    EXPECT_TRUE(d->listView->toPlainText().isEmpty());
    // Always on top: the main window's message comes at once, the dialog still open.
    EXPECT_EQ(ctx().main.messageLine.get(), "Points list created and active.");
}

TEST_F(PointListDialogTest, EnterMakesTheListShownLineByLine) {
    PointListDialog* d = openOnTop();
    ASSERT_NE(d, nullptr);
    retype(d->highAltitude, "84");
    QTest::keyClick(d->highAltitude, Qt::Key_Return);
    QApplication::processEvents();
    EXPECT_TRUE(modal.messages.empty());
    QStringList lines = d->listView->toPlainText().split('\n', Qt::SkipEmptyParts);
    ASSERT_EQ(lines.size(), 174);
    EXPECT_EQ(str(lines[0]), ctx().points[0].line);
    EXPECT_TRUE(d->saveToFile->isEnabled());
    EXPECT_TRUE(program.mainWindow().go->isEnabled());
    EXPECT_EQ(ctx().store.get("Corvane Vantrel II", "resume", "txtHighALT", ""), "84");
    // The view was taken to the end.
    EXPECT_EQ(d->listView->verticalScrollBar()->value(), d->listView->verticalScrollBar()->maximum());
}

TEST_F(PointListDialogTest, TickedBoxesReachTheGenerator) {
    PointListDialog* d = openOnTop();
    ASSERT_NE(d, nullptr);
    d->altitudeFirst->click();
    d->makeList->click();
    EXPECT_EQ(ctx().main.messageLine.get(), "Using list; 194 points.");
    EXPECT_EQ(ctx().store.get("Corvane Vantrel II", "resume", "chkALTFirst", ""), "0");
}

TEST_F(PointListDialogTest, EscapePressesDoneOnlyWhileDoneIsEnabled) {
    PointListDialog* d = openOnTop();
    ASSERT_NE(d, nullptr);
    ctx().pointList.done.enabled.set(false);
    QTest::keyClick(d, Qt::Key_Escape);
    QApplication::processEvents();
    EXPECT_TRUE(d->isVisible());

    ctx().pointList.done.enabled.set(true);
    QPointer<PointListDialog> watched(d);
    QTest::keyClick(d, Qt::Key_Escape);
    QTest::qWait(400);  // the animated click
    QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(watched.isNull());
}

// Once a list is made its predicted largest sigma shows under the list view,
// the figure --predict prints for that list, without covering a control.
TEST_F(PointListDialogTest, MakeListShowsThePredictedLargestSigmaOfTheList) {
    PointListDialog* d = openOnTop();
    ASSERT_NE(d, nullptr);
    QLabel* shown = d->findChild<QLabel*>("lblPrediction");
    ASSERT_EQ(shown, d->lblPrediction);
    EXPECT_TRUE(shown->text().isEmpty());

    QTest::mouseClick(d->makeList, Qt::LeftButton);
    QApplication::processEvents();
    EXPECT_TRUE(modal.messages.empty());
    const test::Predicted predicted =
        test::predictLines(config.path(), data / "list.dat", test::listLines(ctx().points));
    ASSERT_EQ(predicted.status, 0) << predicted.err;
    EXPECT_EQ(str(shown->text()),
              "Predicted largest sigma: " + predicted.largest + "\u2033 (noise 5.00\u2033 an axis)");
    EXPECT_TRUE(shown->isVisible());
    EXPECT_TRUE(test::captionWhole(shown));
    for (QWidget* other :
         {static_cast<QWidget*>(d->listView), static_cast<QWidget*>(d->saveToFile), static_cast<QWidget*>(d->done)})
        EXPECT_FALSE(shown->geometry().intersects(other->geometry())) << str(other->objectName());
    EXPECT_TRUE(d->rect().contains(shown->geometry()));
}

// The longest reason a list made here can meet is whole too.
TEST_F(PointListDialogTest, WithoutALatitudeTheReasonShowsWhole) {
    ctx().store.set("Corvane Vantrel II", "Observatory", "backend", "indi");
    PointListDialog* d = openOnTop();
    ASSERT_NE(d, nullptr);
    QTest::mouseClick(d->makeList, Qt::LeftButton);
    QApplication::processEvents();
    EXPECT_EQ(str(d->lblPrediction->text()),
              "No sigma can be predicted: the site's latitude is not known ([Observatory] latitude).");
    EXPECT_TRUE(test::captionWhole(d->lblPrediction));
}

// Not on top: the dialog is modal and the message waits until it is closed.
TEST_F(PointListDialogTest, ModalDialogShowsTheMessageAfterDone) {
    ctx().settings.onTop = false;
    std::string messageWhileOpen = "<not seen>";
    QTimer::singleShot(0, [&] {
        PointListDialog* d = dialog();
        ASSERT_NE(d, nullptr);
        EXPECT_TRUE(d->isModal());
        messageWhileOpen = ctx().main.messageLine.get();
        d->done->click();
    });
    makePointsList()->trigger();
    EXPECT_NE(messageWhileOpen, "Points list created and active.");
    EXPECT_EQ(ctx().main.messageLine.get(), "Points list created and active.");
    QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_EQ(dialog(), nullptr);
}

TEST_F(PointListDialogTest, ActivatingTheMainWindowClosesTheDialog) {
    PointListDialog* d = openOnTop();
    ASSERT_NE(d, nullptr);
    QPointer<PointListDialog> watched(d);
    QEvent activate(QEvent::WindowActivate);
    QApplication::sendEvent(&program.mainWindow(), &activate);
    QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(watched.isNull());
}

// The real message boxes, answered with the Return key as they come: each
// opens over the window that raised it, the second refusal too (closing the
// first leaves no window active for a moment).
class PointListBoxesTest : public ::testing::Test {
protected:
    PointListBoxesTest() {
        setenv("appdata", data.path().c_str(), 1);
        unsetenv("APPDATA");
    }
    TempDir config;
    TempDir data;
    Program program{config.path()};
};

TEST_F(PointListBoxesTest, RefusalsOpenOverTheDialog) {
    program.start();
    QApplication::processEvents();
    program.context().settings.onTop = true;
    program.mainWindow().tools_points->trigger();
    QApplication::processEvents();
    auto* d = program.mainWindow().findChild<PointListDialog*>("frmPoints");
    ASSERT_NE(d, nullptr);
    retype(d->density, "abc");
    retype(d->highAltitude, "89");

    std::vector<std::pair<std::string, QWidget*>> boxes;  // text, parent
    QTimer answer;
    answer.setInterval(10);
    QObject::connect(&answer, &QTimer::timeout, [&boxes] {
        for (QWidget* w : QApplication::topLevelWidgets()) {
            auto* box = qobject_cast<QMessageBox*>(w);
            if (!box || !box->isVisible()) continue;
            boxes.emplace_back(str(box->text()), box->parentWidget());
            QTest::keyClick(box, Qt::Key_Return);
        }
    });
    answer.start();
    QTest::mouseClick(d->makeList, Qt::LeftButton);
    answer.stop();

    ASSERT_EQ(boxes.size(), 2u);
    EXPECT_EQ(boxes[0].first, "'Density factor' is not numeric. Cannot create points list.");
    EXPECT_EQ(boxes[1].first, "'High Alt limit' is too large. Must be 85 or less. Cannot create points list.");
    for (const auto& [text, parent] : boxes) EXPECT_EQ(parent, d) << text;
}

}  // namespace
}  // namespace vantrel
