// Options > Run order...: the dialog's real widgets on the offscreen platform.
#include "app/ui/MainWindow.h"
#include "app/ui/RunOrderDialog.h"
#include "support/ProgramFixture.h"
#include "support/Typing.h"

#include <QApplication>
#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QTest>

#include <gtest/gtest.h>

namespace vantrel {
namespace {

using test::retype;
using test::str;

class RunOrderDialogTest : public test::ProgramFixture {
protected:
    RunOrderDialogTest() {
        program.start();
        QApplication::processEvents();
    }
    RunOrderDialog* open() {
        program.mainWindow().options_run_order->trigger();
        QApplication::processEvents();
        return program.mainWindow().findChild<RunOrderDialog*>("frmRunOrder");
    }
    // A click on the check box and a new settling time typed, as a user does.
    void edit(RunOrderDialog* d, const QString& seconds) {
        QTest::mouseClick(d->shortestOrder, Qt::LeftButton, {}, QPoint(8, d->shortestOrder->height() / 2));
        retype(d->flipSettle, seconds);
    }
    void press(RunOrderDialog* d, const char* button) {
        QTest::mouseClick(d->findChild<QPushButton*>(button), Qt::LeftButton);
        QApplication::processEvents();
    }
    std::string stored(const char* key) { return ctx().store.get("Corvane Vantrel II", "Run", key, "<absent>"); }
};

TEST_F(RunOrderDialogTest, OkStoresTheChoiceAndReopeningShowsIt) {
    QPointer<RunOrderDialog> d = open();
    ASSERT_NE(d, nullptr);
    EXPECT_TRUE(d->isVisible());
    EXPECT_EQ(str(d->shortestOrder->text()), "Shortest visiting order");
    EXPECT_FALSE(d->shortestOrder->isChecked());
    EXPECT_EQ(str(d->flipSettle->text()), "0");

    edit(d, "90");
    press(d, "cmdOk");
    EXPECT_TRUE(d.isNull() || !d->isVisible());
    EXPECT_EQ(stored("shortestOrder"), "1");
    EXPECT_EQ(stored("flipSettleTime"), "90");

    RunOrderDialog* again = open();
    ASSERT_NE(again, nullptr);
    EXPECT_TRUE(again->shortestOrder->isChecked());
    EXPECT_EQ(str(again->flipSettle->text()), "90");
}

TEST_F(RunOrderDialogTest, ASettlingTimeThatIsNotWholeSecondsIsRefusedAndNothingStored) {
    RunOrderDialog* d = open();
    ASSERT_NE(d, nullptr);
    for (const char* text : {"2.5", "-1", "abc", ""}) {
        retype(d->flipSettle, text);
        press(d, "cmdOk");
        EXPECT_TRUE(d->isVisible()) << text;
        EXPECT_EQ(str(d->lblProblem->text()), "The settling time after a pier flip is whole seconds from 0 to 3600.");
        EXPECT_EQ(stored("flipSettleTime"), "<absent>") << text;
    }
}

TEST_F(RunOrderDialogTest, CancelLeavesTheStoreAsItWas) {
    ctx().store.setMany("Corvane Vantrel II", "Run", {{"shortestOrder", "1"}, {"flipSettleTime", "45"}});
    QPointer<RunOrderDialog> d = open();
    ASSERT_NE(d, nullptr);
    EXPECT_TRUE(d->shortestOrder->isChecked());
    EXPECT_EQ(str(d->flipSettle->text()), "45");
    edit(d, "5");
    press(d, "cmdCancel");
    EXPECT_TRUE(d.isNull() || !d->isVisible());
    EXPECT_EQ(stored("shortestOrder"), "1");
    EXPECT_EQ(stored("flipSettleTime"), "45");
}

TEST_F(RunOrderDialogTest, TheInformativeOrderAndTheStoppingSigmaAreChosenByClicksAndTyping) {
    QPointer<RunOrderDialog> d = open();
    ASSERT_NE(d, nullptr);
    EXPECT_FALSE(d->informativeOrder->isChecked());
    EXPECT_EQ(str(d->stopAtSigma->text()), "0");
    QTest::mouseClick(d->informativeOrder, Qt::LeftButton, {}, QPoint(8, d->informativeOrder->height() / 2));
    for (const char* text : {"-1", "abc", "4000"}) {
        retype(d->stopAtSigma, text);
        press(d, "cmdOk");
        EXPECT_TRUE(d->isVisible()) << text;
        EXPECT_EQ(str(d->lblProblem->text()), "The stopping sigma is a number of arc seconds from 0 to 3600.");
        EXPECT_EQ(stored("stopAtSigma"), "<absent>") << text;
    }
    retype(d->stopAtSigma, "1.5");
    press(d, "cmdOk");
    EXPECT_TRUE(d.isNull() || !d->isVisible()) << "closed, and deleted with it";
    EXPECT_EQ(stored("informativeOrder"), "1");
    EXPECT_EQ(stored("stopAtSigma"), "1.5");
    EXPECT_EQ(stored("shortestOrder"), "0") << "the other choices kept as shown";

    RunOrderDialog* again = open();
    ASSERT_NE(again, nullptr);
    EXPECT_TRUE(again->informativeOrder->isChecked());
    EXPECT_EQ(str(again->stopAtSigma->text()), "1.5");
}

TEST_F(RunOrderDialogTest, TheSolveWhileSlewingIsOffUntilClickedAndStoredWithOk) {
    QPointer<RunOrderDialog> d = open();
    ASSERT_NE(d, nullptr);
    EXPECT_EQ(str(d->overlap->text()), "Solve while slewing to the next point");
    EXPECT_FALSE(d->overlap->isChecked());
    QTest::mouseClick(d->overlap, Qt::LeftButton, {}, QPoint(8, d->overlap->height() / 2));
    EXPECT_TRUE(d->overlap->isChecked());
    press(d, "cmdOk");
    EXPECT_TRUE(d.isNull() || !d->isVisible());
    EXPECT_EQ(stored("overlap"), "1");
    EXPECT_EQ(stored("shortestOrder"), "0");

    RunOrderDialog* again = open();
    ASSERT_NE(again, nullptr);
    EXPECT_TRUE(again->overlap->isChecked());
    QTest::mouseClick(again->overlap, Qt::LeftButton, {}, QPoint(8, again->overlap->height() / 2));
    press(again, "cmdCancel");
    EXPECT_EQ(stored("overlap"), "1") << "Cancel keeps what was stored";
}

}  // namespace
}  // namespace vantrel
