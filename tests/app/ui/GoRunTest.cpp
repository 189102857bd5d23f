// GO pressed on the real window runs a whole mapping run through the Qt event
// pump and the window's settle timer, with Stop reaching it from the window.
#include "app/ui/Program.h"
#include "points/PointFile.h"
#include "points/PointLine.h"
#include "support/Fakes.h"
#include "support/TempDirs.h"

#include <gmock/gmock.h>
#include <QApplication>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTest>
#include <QTimer>

namespace vantrel {
namespace {

using ::testing::HasSubstr;

class GoRunTest : public ::testing::Test {
protected:
    GoRunTest() {
        setenv("appdata", data.path().c_str(), 1);
        unsetenv("APPDATA");
        // A fast sky and a one-second settling wait on the window's own timer.
        test::writeAll(
            config / "Corvane Vantrel II.ini",
            "[Simulator]\ntimeScale=200\n[Resume]\nmyExposure=2\nmyRetries=1\nmySettleTime=1\nCancelTime=\n");
    }
    void twoPoints() {
        Context& ctx = program.context();
        for (auto& row : ctx.points.rows) row = PointRow{"", true};
        ctx.points[0] = PointRow{formatPointLine(1, 160, 50), false};
        ctx.points[1] = PointRow{formatPointLine(2, 200, 55), false};
        enableListButtons(ctx, true);
    }

    test::TempDir config, data;
    test::FakeModal modal;
    Program program{config.path(), &modal};
};

TEST_F(GoRunTest, GoRunsTheListToTheEnd) {
    program.start();
    twoPoints();
    QTest::mouseClick(program.mainWindow().go, Qt::LeftButton);
    const std::string pane = program.mainWindow().statusPane->toPlainText().toStdString();
    EXPECT_THAT(pane, HasSubstr("Mapped 2 points.\n\nMapping complete.\n"));
    EXPECT_EQ(program.context().state.mappedCount, 2);
    EXPECT_TRUE(program.mainWindow().go->isEnabled());
    EXPECT_TRUE(modal.messages.empty());
}

TEST_F(GoRunTest, StopOnTheWindowEndsTheRun) {
    program.start();
    twoPoints();
    QTimer::singleShot(100, [this] { QTest::mouseClick(program.mainWindow().stop, Qt::LeftButton); });
    QTest::mouseClick(program.mainWindow().go, Qt::LeftButton);
    const std::string pane = program.mainWindow().statusPane->toPlainText().toStdString();
    EXPECT_THAT(pane, HasSubstr("\nMapping cancelled.\n"));
    EXPECT_THAT(pane, ::testing::Not(HasSubstr("Mapping complete.")));
    EXPECT_TRUE(program.mainWindow().go->isEnabled());
}

}  // namespace
}  // namespace vantrel
