// Where the sky view and the pointing-model window open, opened with their
// keys from the main window, on a 1600 x 1000 screen at scale 1 and at scale
// 2 (800 x 500 of the windows' pixels): with a fresh store, with a store
// written at the other scale and with one written at this scale. The scale
// is fixed when the program starts, so PlacementAtScale runs these in a
// shell_tests of their own for each scale; run directly they are skipped.
#include "app/ui/Program.h"
#include "config/StoreKeys.h"
#include "model/ModelWindowCommands.h"
#include "model/ui/ModelWindow.h"
#include "platform/SettingsStore.h"
#include "sky/SkyViewPlacement.h"
#include "sky/ui/SkyViewWindow.h"
#include "support/ModelFiles.h"
#include "support/ProgramFixture.h"
#include "support/TempDirs.h"

#include <QAbstractButton>
#include <QAbstractSpinBox>
#include <QApplication>
#include <QComboBox>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScreen>
#include <QTest>

#include <gmock/gmock.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <utility>
#include <vector>

namespace vantrel {
namespace {

constexpr const char* kScaleVariable = "VANTREL_PLACEMENT_SCALE";

std::string rect(const QRect& r) {
    return std::to_string(r.x()) + "," + std::to_string(r.y()) + " " + std::to_string(r.width()) + "x" +
           std::to_string(r.height());
}

// The controls of `window` that `frame` lies over, by name.
std::vector<std::string> controlsUnder(const QWidget* window, const QRect& frame) {
    std::vector<std::string> names;
    for (const QWidget* w : window->findChildren<QWidget*>()) {
        const bool control = qobject_cast<const QAbstractButton*>(w) || qobject_cast<const QLineEdit*>(w) ||
                             qobject_cast<const QPlainTextEdit*>(w) || qobject_cast<const QComboBox*>(w) ||
                             qobject_cast<const QAbstractSpinBox*>(w);
        if (control && w->window() == window && w->isVisible() &&
            frame.intersects(QRect(w->mapToGlobal(QPoint(0, 0)), w->size())))
            names.push_back(w->objectName().toStdString());
    }
    return names;
}

class WindowPlacementOnScreen : public test::ProgramFixture {
protected:
    void SetUp() override {
        if (!std::getenv(kScaleVariable)) GTEST_SKIP() << "run by PlacementAtScale, once at each scale";
    }
    static int scale() { return std::atoi(std::getenv(kScaleVariable)); }
    static QRect screen() { return QGuiApplication::primaryScreen()->availableGeometry(); }

    void start() {
        program.start();
        QApplication::processEvents();
    }
    QWidget& main() { return program.mainWindow(); }
    SkyViewWindow* sky() { return main().findChild<SkyViewWindow*>("frmSky"); }
    ModelWindow* model() { return main().findChild<ModelWindow*>(); }
    // The View menu's keys, pressed on the main window as a user does.
    void press(Qt::Key key) {
        main().activateWindow();
        ASSERT_TRUE(QTest::qWaitFor([this] { return QApplication::activeWindow() == &main(); }));
        QTest::keyClick(&main(), key, Qt::ControlModifier);
        QApplication::processEvents();
    }
    void storeBoth(int storedScale) {
        const std::string s = std::to_string(storedScale * 100);
        ctx().store.setMany(kApplication, kViewSection,
                            {{"skyViewOpen", "1"},
                             {"skyViewLeft", "10"},
                             {"skyViewTop", "20"},
                             {"skyViewWidth", "600"},
                             {"skyViewHeight", "450"},
                             {"skyViewScale", s}});
        ctx().store.setMany(kApplication, kModelWindowKeys.section,
                            {{"windowOpen", "1"},
                             {"windowLeft", "20"},
                             {"windowTop", "30"},
                             {"windowWidth", "840"},
                             {"windowHeight", "540"},
                             {"windowScale", s}});
    }
    // At scale 1 there is room beside the main window. At scale 2 there is
    // none (800 x 500 less the main window's 644 x 313 leaves no room for the
    // view's least size): it may cover the text panes, never a button or field.
    void expectSkyViewLeavesTheMainWindowWorkable() {
        const QRect frame = sky()->frameGeometry();
        const std::vector<std::string> under = controlsUnder(&main(), frame);
        if (scale() == 1) {
            EXPECT_THAT(under, ::testing::IsEmpty()) << rect(frame);
            EXPECT_FALSE(frame.intersects(main().frameGeometry())) << rect(frame);
        } else {
            // The run stays in the user's hands: at most the two text panes are covered.
            for (const std::string& name : under)
                EXPECT_TRUE(name == "txtStatus" || name == "txtErrors") << name << " under " << rect(frame);
        }
    }
    // Whole on the screen; a window whose layout cannot be as small as the
    // screen from the screen's top left.
    void expectWholeOnTheScreen(const QWidget* w) {
        const QRect frame = w->frameGeometry();
        const QSize least = w->minimumSizeHint() + (frame.size() - w->size());
        if (least.width() <= screen().width() && least.height() <= screen().height())
            EXPECT_TRUE(screen().contains(frame)) << rect(frame) << " on " << rect(screen());
        else
            EXPECT_EQ(frame.topLeft(), screen().topLeft()) << rect(frame) << " on " << rect(screen());
    }
};

TEST_F(WindowPlacementOnScreen, FreshStoreLeavesTheMainWindowsControlsClear) {
    start();
    press(Qt::Key_K);
    ASSERT_NE(sky(), nullptr);
    expectWholeOnTheScreen(sky());
    expectSkyViewLeavesTheMainWindowWorkable();

    press(Qt::Key_M);
    ASSERT_NE(model(), nullptr);
    expectWholeOnTheScreen(model());
    if (scale() == 1) {
        EXPECT_THAT(controlsUnder(&main(), model()->frameGeometry()), ::testing::IsEmpty())
            << rect(model()->frameGeometry());
    }
    std::printf("scale %d: main %s, sky view %s, model %s\n", scale(), rect(main().frameGeometry()).c_str(),
                rect(sky()->frameGeometry()).c_str(), rect(model()->frameGeometry()).c_str());
}

// Places kept at the other scale, over the main window (and, at scale 1, both
// on the same corner): not used, as if the store were fresh.
TEST_F(WindowPlacementOnScreen, PlacesKeptAtTheOtherScaleAreNotUsed) {
    storeBoth(scale() == 1 ? 2 : 1);
    start();
    ASSERT_NE(sky(), nullptr);
    ASSERT_NE(model(), nullptr);
    EXPECT_NE(sky()->geometry(), QRect(10, 20, 600, 450));
    EXPECT_NE(model()->geometry(), QRect(20, 30, 840, 540));
    expectWholeOnTheScreen(sky());
    expectWholeOnTheScreen(model());
    expectSkyViewLeavesTheMainWindowWorkable();
    // With room beside the main window at scale 1, neither covers its controls.
    if (scale() == 1) {
        EXPECT_THAT(controlsUnder(&main(), model()->frameGeometry()), ::testing::IsEmpty())
            << rect(model()->frameGeometry());
    }
}

TEST_F(WindowPlacementOnScreen, PlacesKeptAtThisScaleAreUsedAndKeptWithIt) {
    storeBoth(scale());
    start();
    ASSERT_NE(sky(), nullptr);
    ASSERT_NE(model(), nullptr);
    EXPECT_EQ(sky()->geometry(), QRect(10, 20, 600, 450));
    // At scale 2, 840 x 540 is not whole on 800 x 500.
    if (scale() == 1) {
        EXPECT_EQ(model()->geometry(), QRect(20, 30, 840, 540));
    }
    sky()->move(40, 30);
    const int left = sky()->geometry().left();
    sky()->close();
    QApplication::processEvents();
    SettingsStore again(config.path());
    EXPECT_EQ(again.get(kApplication, kViewSection, "skyViewLeft", ""), std::to_string(left));
    EXPECT_EQ(again.get(kApplication, kViewSection, "skyViewScale", ""), std::to_string(scale() * 100));
}

// The model window at its least size, with a fit to show: small enough for
// the 800 x 500 of scale 2 with room to spare, so that it opens whole on
// the screen from Ctrl+M; its buttons wrapped, each one's words whole, no
// two controls over each other, all inside; and a wrapped button, clicked on
// its own pixels, still does its job.
TEST_F(WindowPlacementOnScreen, TheModelWindowAtItsLeastSizeFitsTheScreenAndWorks) {
    std::filesystem::create_directories(data / "Vantrel/Simulator");
    test::writeAll(data / "Vantrel/Simulator/model.csv", test::madeUpModelFile({.points = 40}));
    start();
    press(Qt::Key_M);
    ModelWindow* v = model();
    ASSERT_NE(v, nullptr);
    EXPECT_TRUE(screen().contains(v->frameGeometry())) << rect(v->frameGeometry()) << " on " << rect(screen());
    const QSize least = v->minimumSize();
    std::printf("scale %d: model window least %dx%d, opened %s\n", scale(), least.width(), least.height(),
                rect(v->frameGeometry()).c_str());
    EXPECT_LE(least.width(), 640);
    EXPECT_LE(least.height(), 420);

    v->resize(least);
    QApplication::processEvents();
    ASSERT_EQ(v->size(), least);
    const QRect inside = v->rect();
    std::vector<std::pair<std::string, QRect>> shown;
    for (const QWidget* w : v->findChildren<QWidget*>()) {
        if (!w->isVisible() || w->objectName().isEmpty() || w->parentWidget() == nullptr ||
            w->objectName().startsWith("qt_"))
            continue;
        const std::string name = w->objectName().toStdString();
        const QRect at(w->mapTo(v, QPoint(0, 0)), w->size());
        EXPECT_TRUE(inside.contains(at)) << name << " " << rect(at) << " outside " << rect(inside);
        if (const auto* button = qobject_cast<const QAbstractButton*>(w)) {
            EXPECT_GE(w->width(), button->sizeHint().width()) << name;
            EXPECT_GE(w->width(), button->fontMetrics().horizontalAdvance(button->text())) << name;
        }
        for (const auto& [other, there] : shown) EXPECT_FALSE(at.intersects(there)) << name << " over " << other;
        shown.emplace_back(name, at);
    }
    // The table, the notes, the map, both plots and the nine buttons and two choices at least.
    EXPECT_GE(shown.size(), 16u);
    // Wrapped: the report's buttons below the pointing ones.
    EXPECT_GT(v->cmdSaveReport->mapTo(v, QPoint(0, 0)).y(), v->cmdUseForPointing->mapTo(v, QPoint(0, 0)).y());

    test::TempDir out;
    modal.fileChoices = {out / "report.txt"};
    const QPoint centre = v->cmdSaveReport->mapTo(v, v->cmdSaveReport->rect().center());
    ASSERT_EQ(v->childAt(centre), static_cast<QWidget*>(v->cmdSaveReport));
    QTest::mouseClick(v->cmdSaveReport, Qt::LeftButton, Qt::NoModifier, v->cmdSaveReport->rect().center());
    EXPECT_EQ(modal.fileRequests.size(), 1u);
    EXPECT_TRUE(std::filesystem::exists(out / "report.txt"));
}

// Runs the tests above in a program of their own at each scale.
class PlacementAtScale : public ::testing::TestWithParam<int> {};

TEST_P(PlacementAtScale, PassesOnAWideScreen) {
    if (std::getenv(kScaleVariable)) GTEST_SKIP() << "this is the run at one scale";
    test::TempDir dir;
    const std::string screens = dir / "screen.json";
    test::writeAll(screens, R"({"screens": [{"name": "wide", "x": 0, "y": 0, "width": 1600, "height": 1000,)"
                            R"( "logicalDpi": 96, "logicalBaseDpi": 96, "dpr": 1}]})");
    const std::string self = std::filesystem::read_symlink("/proc/self/exe").string();
    const std::string command = "env QT_QPA_PLATFORM=offscreen:configfile=" + screens +
                                " QT_SCALE_FACTOR=" + std::to_string(GetParam()) + " " + kScaleVariable + "=" +
                                std::to_string(GetParam()) + " '" + self +
                                "' --gtest_filter='WindowPlacementOnScreen.*' 2>&1";
    FILE* pipe = popen(command.c_str(), "r");
    ASSERT_NE(pipe, nullptr);
    std::string output;
    char buffer[4096];
    while (const std::size_t n = std::fread(buffer, 1, sizeof buffer, pipe)) output.append(buffer, n);
    const int status = pclose(pipe);
    EXPECT_EQ(status, 0) << output;
    EXPECT_THAT(output, ::testing::HasSubstr("[  PASSED  ] 4 tests.")) << output;
    std::printf("%s", output.substr(0, output.find("[==========]", 20)).c_str());
}

INSTANTIATE_TEST_SUITE_P(Scales, PlacementAtScale, ::testing::Values(1, 2));

}  // namespace
}  // namespace vantrel
