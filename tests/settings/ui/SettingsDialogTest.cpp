// The settings dialog's real widgets on the offscreen platform.
#include "app/ui/Program.h"
#include "settings/ui/SettingsDialog.h"
#include "state/Context.h"
#include "support/Fakes.h"
#include "support/ProgramFixture.h"
#include "support/TempDirs.h"
#include "support/Typing.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QMenuBar>
#include <QPointer>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>

#include <gmock/gmock.h>

#include <cstdlib>

namespace vantrel {
namespace {

using test::FakeModal;
using test::retype;
using test::str;
using test::TempDir;

class SettingsDialogTest : public test::ProgramFixture {
protected:
    SettingsDialogTest() {
        test::writeAll(config / "Corvane Vantrel II.ini", "[Simulator]\nfilters=L,R,G\n[Resume]\nmyFilter=1\n");
    }
    void start() {
        program.start();
        QApplication::processEvents();
    }
    SettingsDialog* dialog() { return program.mainWindow().findChild<SettingsDialog*>("frmSettings"); }
    std::string stored(const char* key) { return ctx().store.get("Corvane Vantrel II", "Resume", key, "<absent>"); }
    // Set Defaults, not blocking (always on top, the default).
    SettingsDialog* open() {
        program.mainWindow().options_settings->trigger();
        QApplication::processEvents();
        return dialog();
    }
};

TEST_F(SettingsDialogTest, MadeHiddenAtStartUpWithItsControlsInPlace) {
    start();
    SettingsDialog* d = dialog();
    ASSERT_NE(d, nullptr);
    EXPECT_FALSE(d->isVisible());
    EXPECT_EQ(str(d->windowTitle()), "Vantrel II Settings");
    EXPECT_EQ(d->client->size(), QSize(306, 404));
    EXPECT_EQ(d->client->y(), d->menuBar->height());

    struct Place {
        const char* name;
        int left, top;
    };
    for (const Place& p : {Place{"txtNorthAngle", 1920, 240},
                           {"chkNAActive", 2880, 240},
                           {"Command1", 3840, 240},
                           {"txtNorthAngleLimit", 1920, 660},
                           {"txtNumStars", 1920, 1080},
                           {"chkNumStarsActive", 2820, 1080},
                           {"txtMaxStars", 1920, 1500},
                           {"chkMaxStarsActive", 2820, 1500},
                           {"Text7", 1920, 1920},
                           {"ST6Resize", 2820, 1920},
                           {"Text4", 1920, 2340},
                           {"chkWaitForDome", 2820, 2360},
                           {"txtSettleTime", 1920, 2760},
                           {"chkVideo", 2820, 2760},
                           {"txtImageScale", 1920, 3180},
                           {"Command7", 3840, 3180},
                           {"txtMeridianClearance", 1920, 3600},
                           {"chkOnTop", 2820, 3600},
                           {"comboFilters", 1920, 4020},
                           {"txtCancelTime", 1920, 4440},
                           {"chkPark", 2880, 4440},
                           {"chkAllowSubFrames", 540, 4860},
                           {"Frame1", 2340, 4800},
                           {"chkAutoDark", 540, 5160},
                           {"Command3", 240, 5460},
                           {"Command2", 2880, 5460}}) {
        auto* control = d->client->findChild<QWidget*>(p.name);
        ASSERT_NE(control, nullptr) << p.name;
        EXPECT_EQ(control->pos(), QPoint(p.left / 15, p.top / 15)) << p.name;
    }
    EXPECT_EQ(d->filters->width(), 2175 / 15);
    EXPECT_EQ(str(d->getNorthAngle->text()), "GET");
    EXPECT_EQ(str(d->getImageScale->toolTip()), "Get image scale saved in Ondrel");
    EXPECT_EQ(str(d->cancel->text()), "Cancel");
    EXPECT_EQ(str(d->done->text()), "Done");
    EXPECT_TRUE(d->done->isDefault());
    EXPECT_EQ(str(d->subframeSize->title()), "Subframe size");
    EXPECT_EQ(d->autoDark->layoutDirection(), Qt::RightToLeft);
    EXPECT_EQ(str(d->client->findChild<QLabel*>("lblText7")->toolTip()),
              "Number of times to retry points that fail to map");
    QStringList items;
    for (QAction* a : d->menuBar->actions()[0]->menu()->actions()) items << a->text();
    EXPECT_EQ(items, QStringList({"Use TheSky version 6", "Set folder for log file", "Set folder for .CSV file",
                                  "Set folder for unmapped log file"}));
}

TEST_F(SettingsDialogTest, FilterListComesFromTheCameraAtStartUp) {
    start();
    SettingsDialog* d = dialog();
    ASSERT_EQ(d->filters->count(), 3);
    EXPECT_EQ(str(d->filters->itemText(2)), "G");
    EXPECT_EQ(d->filters->currentIndex(), 1);
    EXPECT_EQ(str(d->filters->currentText()), "R");
}

TEST_F(SettingsDialogTest, EditsSurviveCancelAndDoneSavesThem) {
    start();
    SettingsDialog* d = open();
    ASSERT_TRUE(d->isVisible());
    EXPECT_EQ(ctx().main.messageLine.get(), "Defaults have been saved.");
    retype(d->errorLimit, "5");
    QTest::keyClick(d, Qt::Key_Escape);
    EXPECT_FALSE(d->isVisible());
    EXPECT_EQ(stored("myMaxErrors"), "<absent>");

    d = open();
    EXPECT_EQ(str(d->errorLimit->text()), "5");
    d->subframeQuarter->click();
    EXPECT_FALSE(d->subframeHalf->isChecked());
    QTest::keyClick(d->errorLimit, Qt::Key_Return);
    EXPECT_FALSE(d->isVisible());
    EXPECT_EQ(stored("myMaxErrors"), "5");
    EXPECT_EQ(stored("optQtr"), "True");
    EXPECT_EQ(stored("optHalf"), "False");
    EXPECT_EQ(stored("myFilter"), "1");
    EXPECT_TRUE(modal.messages.empty());
}

TEST_F(SettingsDialogTest, RefusedFieldKeepsTheDialogOpen) {
    start();
    SettingsDialog* d = open();
    retype(d->passes, "0");
    d->done->click();
    EXPECT_TRUE(d->isVisible());
    EXPECT_THAT(modal.messages,
                ::testing::ElementsAre("'Passes' has an illegal value. It must be an integer from 1 to 10."));
}

TEST_F(SettingsDialogTest, MenuItemsActAtOnce) {
    start();
    SettingsDialog* d = open();
    modal.fileChoices.push_back(data / "maps/x.csv");
    d->file_setCSV->trigger();
    EXPECT_EQ(stored("myCSVPath"), data / "maps/");

    d->file_versionSky->trigger();
    EXPECT_TRUE(d->file_versionSky->isChecked());
    EXPECT_TRUE(program.mainWindow().option_Sky6->isChecked());
    EXPECT_EQ(stored("targetVersion"), "6");
    program.mainWindow().option_Sky6->trigger();
    EXPECT_FALSE(d->file_versionSky->isChecked());
}

TEST_F(SettingsDialogTest, MainWindowActivationHidesIt) {
    start();
    SettingsDialog* d = open();
    ASSERT_TRUE(d->isVisible());
    QEvent activate(QEvent::WindowActivate);
    QApplication::sendEvent(&program.mainWindow(), &activate);
    EXPECT_FALSE(d->isVisible());
    EXPECT_EQ(dialog(), d);  // hidden, not destroyed
}

}  // namespace
}  // namespace vantrel
