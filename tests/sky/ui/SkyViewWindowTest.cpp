// The sky view's real window on the offscreen platform: opened and closed from
// the View menu, its place kept in the store, "Save image...", the progress
// line, and what the program's exit leaves for the next start.
#include "app/ui/Program.h"
#include "config/StoreKeys.h"
#include "platform/SettingsStore.h"
#include "points/PointLine.h"
#include "points/PointListDialogCommands.h"
#include "sky/SkyViewPlacement.h"
#include "sky/ui/SkyCanvas.h"
#include "sky/ui/SkyViewWindow.h"
#include "state/Context.h"
#include "support/Fakes.h"
#include "support/ModelFiles.h"
#include "support/ProgramFixture.h"
#include "support/TempDirs.h"

#include <QAction>
#include <QApplication>
#include <QImage>
#include <QImageReader>
#include <QLabel>
#include <QPointer>
#include <QProgressBar>
#include <QPushButton>
#include <QTest>

#include <gmock/gmock.h>

#include <array>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace vantrel {
namespace {

using test::FakeModal;
using test::str;
using test::TempDir;

// Deletion on close is deferred; this lets it happen.
void deleteClosedWindows() { QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete); }

// As plain numbers, so that a failure prints them.
std::pair<int, int> xy(QPoint p) { return {p.x(), p.y()}; }
std::pair<int, int> wh(QSize s) { return {s.width(), s.height()}; }

std::vector<std::string> filesUnder(const std::string& folder) {
    std::vector<std::string> names;
    for (const auto& entry : std::filesystem::recursive_directory_iterator(folder))
        names.push_back(entry.path().lexically_relative(folder).string());
    return names;
}

class SkyViewWindowTest : public test::ProgramFixture {
protected:
    void TearDown() override {
        // A message box here means a handler failed behind the test's back.
        for (const auto& text : modal.messages) ADD_FAILURE() << "unexpected message box: " << text;
    }

    void start() {
        program.start();
        QApplication::processEvents();
    }
    SkyViewWindow* view() { return program.mainWindow().findChild<SkyViewWindow*>("frmSky"); }
    QAction* menuItem() { return program.mainWindow().view_sky; }

    SkyViewWindow* openFromMenu() {
        menuItem()->trigger();
        QApplication::processEvents();
        return view();
    }
    void closeFromMenu() {
        menuItem()->trigger();
        deleteClosedWindows();
    }
    // Shortcuts reach only the active window; the platform may report it
    // active before the application has taken it as such.
    static void pressCtrlK(QWidget* window) {
        window->activateWindow();
        ASSERT_TRUE(QTest::qWaitFor([window] { return QApplication::activeWindow() == window; }));
        QTest::keyClick(window, Qt::Key_K, Qt::ControlModifier);
        deleteClosedWindows();
    }

    // As an earlier run of the program left the store.
    void storeView(const std::vector<std::pair<std::string, std::string>>& entries) {
        ctx().store.setMany(kApplication, kViewSection, entries);
    }
    // What the next start of the program reads.
    std::string stored(const char* key) {
        SettingsStore fresh(config.path());
        return fresh.get(kApplication, kViewSection, key, "<absent>");
    }
    std::array<std::string, 4> storedPlace() {
        return {stored("skyViewLeft"), stored("skyViewTop"), stored("skyViewWidth"), stored("skyViewHeight")};
    }

    void expectBesideTheMainWindow(const SkyViewWindow* v) {
        const QRect main = program.mainWindow().frameGeometry();
        const QRect place = v->frameGeometry();
        EXPECT_FALSE(place.intersects(main)) << "at " << place.x() << "," << place.y();
        EXPECT_TRUE(place.left() > main.right() || place.top() > main.bottom());
    }

    void expectOpen() {
        SkyViewWindow* v = view();
        ASSERT_NE(v, nullptr);
        EXPECT_TRUE(v->isVisible());
        EXPECT_TRUE(menuItem()->isChecked());
        EXPECT_TRUE(ctx().main.view_sky.checked.get());
        EXPECT_EQ(stored("skyViewOpen"), "1");
    }
    void expectClosed(const char* storedOpen = "0") {
        EXPECT_EQ(view(), nullptr);
        EXPECT_FALSE(menuItem()->isChecked());
        EXPECT_FALSE(ctx().main.view_sky.checked.get());
        EXPECT_EQ(stored("skyViewOpen"), storedOpen);
    }
};

// ---------------------------------------------------------------- View menu

enum class Way { Menu, CtrlK, OwnClose };

struct Toggle {
    const char* name;
    Way open, close;
};
void PrintTo(const Toggle& t, std::ostream* os) { *os << t.name; }

class SkyViewWindowToggleTest : public SkyViewWindowTest, public ::testing::WithParamInterface<Toggle> {};

TEST_P(SkyViewWindowToggleTest, MenuItemStoreAndWindowAgree) {
    const Toggle& t = GetParam();
    start();
    expectClosed("<absent>");
    if (t.open == Way::CtrlK)
        pressCtrlK(&program.mainWindow());
    else
        openFromMenu();
    expectOpen();

    QPointer<SkyViewWindow> opened(view());
    switch (t.close) {
        case Way::Menu:
            closeFromMenu();
            break;
        case Way::CtrlK:
            pressCtrlK(view());
            break;
        case Way::OwnClose:
            view()->close();
            deleteClosedWindows();
            break;
    }
    EXPECT_TRUE(opened.isNull());
    expectClosed();

    // Still in step: the next press opens it again rather than closing nothing.
    openFromMenu();
    expectOpen();
}

INSTANTIATE_TEST_SUITE_P(SkyViewWindow, SkyViewWindowToggleTest,
                         ::testing::Values(Toggle{"MenuThenMenu", Way::Menu, Way::Menu},
                                           Toggle{"CtrlKOnEachWindow", Way::CtrlK, Way::CtrlK},
                                           Toggle{"MenuThenItsOwnClose", Way::Menu, Way::OwnClose}),
                         [](const ::testing::TestParamInfo<Toggle>& info) { return std::string(info.param.name); });

// ---------------------------------------------------------------- place and size

TEST_F(SkyViewWindowTest, ReopensWhereItWasLeft) {
    start();
    SkyViewWindow* v = openFromMenu();
    ASSERT_NE(v, nullptr);
    v->move(140, 90);
    v->resize(480, 560);
    QApplication::processEvents();
    const QPoint place = v->pos();
    closeFromMenu();
    EXPECT_EQ(stored("skyViewWidth"), "480");
    EXPECT_EQ(stored("skyViewHeight"), "560");

    v = openFromMenu();
    ASSERT_NE(v, nullptr);
    EXPECT_EQ(wh(v->size()), std::pair(480, 560));
    EXPECT_EQ(xy(v->pos()), xy(place));
}

// Opened for the first time, it stands beside the main window, not over it,
// and that place is remembered.
TEST_F(SkyViewWindowTest, FirstOpeningStandsBesideTheMainWindow) {
    start();
    SkyViewWindow* v = openFromMenu();
    ASSERT_NE(v, nullptr);
    expectBesideTheMainWindow(v);
    const QRect place = v->geometry();
    closeFromMenu();
    EXPECT_EQ(storedPlace(),
              (std::array<std::string, 4>{std::to_string(place.x()), std::to_string(place.y()),
                                          std::to_string(place.width()), std::to_string(place.height())}));
}

TEST_F(SkyViewWindowTest, StartUpShowsTheStoredPlaceAndKeepsIt) {
    storeView({{"skyViewOpen", "1"},
               {"skyViewLeft", "100"},
               {"skyViewTop", "50"},
               {"skyViewWidth", "450"},
               {"skyViewHeight", "520"}});
    start();
    expectOpen();
    ASSERT_NE(view(), nullptr);
    EXPECT_EQ(wh(view()->size()), std::pair(450, 520));

    // Left alone, a start and a close give back what was stored: the place was
    // used, and read and written the same way (no creeping by the frame).
    closeFromMenu();
    EXPECT_EQ(storedPlace(), (std::array<std::string, 4>{"100", "50", "450", "520"}));
}

struct BadValue {
    const char* name;
    const char* key;
    const char* value;
};
void PrintTo(const BadValue& b, std::ostream* os) { *os << b.name; }

class SkyViewWindowBadPlaceTest : public SkyViewWindowTest, public ::testing::WithParamInterface<BadValue> {};

TEST_P(SkyViewWindowBadPlaceTest, UnusableStoredValueOpensItAsTheFirstTime) {
    const BadValue& b = GetParam();
    storeView({{"skyViewOpen", "1"},
               {"skyViewLeft", "100"},
               {"skyViewTop", "50"},
               {"skyViewWidth", "450"},
               {"skyViewHeight", "520"},
               {b.key, b.value}});
    start();
    expectOpen();
    ASSERT_NE(view(), nullptr);
    EXPECT_NE(wh(view()->size()), std::pair(450, 520));
    expectBesideTheMainWindow(view());
}

INSTANTIATE_TEST_SUITE_P(SkyViewWindow, SkyViewWindowBadPlaceTest,
                         ::testing::Values(BadValue{"WidthNotANumber", "skyViewWidth", "abc"},
                                           BadValue{"WidthTooSmall", "skyViewWidth", "50"},
                                           BadValue{"HeightNotWhole", "skyViewHeight", "520.5"},
                                           BadValue{"LeftMissing", "skyViewLeft", ""}),
                         [](const ::testing::TestParamInfo<BadValue>& info) { return std::string(info.param.name); });

// ---------------------------------------------------------------- Save image...

TEST_F(SkyViewWindowTest, SaveImageWritesTheCanvasAsPng) {
    TempDir out;
    start();
    SkyViewWindow* v = openFromMenu();
    ASSERT_NE(v, nullptr);
    modal.fileChoices = {out / "sky"};
    v->cmdSaveImage->click();

    EXPECT_EQ(filesUnder(out.path()), std::vector<std::string>{"sky.png"});
    QImageReader reader(QString::fromStdString(out / "sky.png"));
    EXPECT_EQ(reader.format(), "png");
    const QImage saved = reader.read();
    ASSERT_FALSE(saved.isNull()) << str(reader.errorString());
    EXPECT_EQ(wh(saved.size()), wh(v->canvas->size()));
    // The file shows what the window shows.
    const QImage shown = v->canvas->grab().toImage();
    EXPECT_TRUE(saved.convertToFormat(QImage::Format_RGB32) == shown.convertToFormat(QImage::Format_RGB32));
}

struct NoSave {
    const char* name;
    std::optional<std::string> choice;   // under the output folder; nullopt = Cancel
    std::optional<std::string> message;  // under the output folder
};
void PrintTo(const NoSave& c, std::ostream* os) { *os << c.name; }

class SkyViewWindowNoSaveTest : public SkyViewWindowTest, public ::testing::WithParamInterface<NoSave> {};

TEST_P(SkyViewWindowNoSaveTest, WritesNothing) {
    const NoSave& c = GetParam();
    TempDir out;
    start();
    SkyViewWindow* v = openFromMenu();
    ASSERT_NE(v, nullptr);
    modal.fileChoices = {c.choice ? std::optional(out / *c.choice) : std::nullopt};
    v->cmdSaveImage->click();

    EXPECT_TRUE(filesUnder(out.path()).empty());
    std::vector<std::string> expected;
    if (c.message) expected.push_back("The sky view image could not be saved to " + out / *c.message + ".");
    EXPECT_EQ(modal.messages, expected);
    modal.messages.clear();  // checked here, not an unexpected box
}

INSTANTIATE_TEST_SUITE_P(SkyViewWindow, SkyViewWindowNoSaveTest,
                         ::testing::Values(NoSave{"Cancel", std::nullopt, std::nullopt},
                                           NoSave{"FolderMissing", "missing/sky", "missing/sky.png"}),
                         [](const ::testing::TestParamInfo<NoSave>& info) { return std::string(info.param.name); });

// ---------------------------------------------------------------- progress line

enum class NewList { LoadedFromFile, MadeInTheDialog };

struct ListCase {
    const char* name;
    NewList how;
    bool afterARun;
};
void PrintTo(const ListCase& c, std::ostream* os) { *os << c.name; }

class SkyViewWindowListTest : public SkyViewWindowTest, public ::testing::WithParamInterface<ListCase> {
protected:
    // File > Select input file; gives the rows read.
    int loadList(int rows) {
        std::string text;
        for (int i = 0; i < rows; ++i) text += formatPointLine(i + 1, 40.0 * (i + 1), 30.0 + 5 * i) + "\r\n";
        const std::string path = data / ("list" + std::to_string(rows) + ".dat");
        test::writeAll(path, text);
        modal.fileChoices = {path};
        program.mainWindow().file_input->trigger();
        return rows;
    }
    int makeList() {
        pointListOpened(ctx());
        makeListClicked(ctx());
        return ctx().points.count;
    }
    // As a whole run leaves the progress: every row mapped, one pass done.
    void finishRun() {
        RunProgress& progress = ctx().state.progress;
        for (int row = 0; row < ctx().points.count; ++row) {
            ctx().points[row].state = PointState::Mapped;
            ctx().points[row].done = true;
        }
        progress.phase = RunPhase::Completed;
        progress.pass = progress.passes = 1;
        progress.visits = progress.passRow = ctx().points.count;
        progress.started = ctx().seams.clock.now() - std::chrono::minutes(3);
        progress.lastVisitEnded = progress.ended = ctx().seams.clock.now();
        ctx().points.changed.notify();
        progress.changed.notify();
    }
};

TEST_P(SkyViewWindowListTest, NewListShowsAtOnce) {
    const ListCase& c = GetParam();
    start();
    SkyViewWindow* v = openFromMenu();
    ASSERT_NE(v, nullptr);
    if (c.afterARun) {
        loadList(2);
        finishRun();
        v->refresh();
        ASSERT_EQ(v->barProgress->value(), 100);
    } else {
        EXPECT_EQ(str(v->lblProgress->text()), "No point list.");
    }

    const int n = c.how == NewList::LoadedFromFile ? loadList(3) : makeList();
    ASSERT_GT(n, 1);
    v->refresh();
    EXPECT_EQ(str(v->lblProgress->text()), std::to_string(n) + " points in the list. No run yet.");
    EXPECT_EQ(v->barProgress->value(), 0);
}

INSTANTIATE_TEST_SUITE_P(SkyViewWindow, SkyViewWindowListTest,
                         ::testing::Values(ListCase{"LoadedFromFile", NewList::LoadedFromFile, false},
                                           ListCase{"MadeInTheDialog", NewList::MadeInTheDialog, false},
                                           ListCase{"LoadedAfterARunEnded", NewList::LoadedFromFile, true}),
                         [](const ::testing::TestParamInfo<ListCase>& info) { return std::string(info.param.name); });

// With a model file that has a fit, the line ends with the RMS after the fit.
TEST_F(SkyViewWindowTest, TheProgressLineEndsWithTheModelsRms) {
    std::filesystem::create_directories(data / "Vantrel/Simulator");
    test::writeAll(data / "Vantrel/Simulator/model.csv", test::madeUpModelFile({.points = 40}));
    start();
    SkyViewWindow* v = openFromMenu();
    ASSERT_NE(v, nullptr);
    EXPECT_THAT(str(v->lblProgress->text()),
                ::testing::MatchesRegex("No point list\\. Model RMS [1-4]\\.[0-9]\u2033\\."));
}

// After a run the line ends with where its time went; the window wraps it.
TEST_F(SkyViewWindowTest, TheProgressLineShowsTheTimeBudgetsShares) {
    start();
    SkyViewWindow* v = openFromMenu();
    ASSERT_NE(v, nullptr);
    RunProgress& p = ctx().state.progress;
    double now = 0;
    p.budget.start([&] { return now; });
    p.budget.enter(TimePhase::Slew);
    now += 31;
    p.budget.enter(TimePhase::Exposure);
    now += 38;
    p.budget.enter(TimePhase::ReadOut);
    now += 21;
    p.budget.enter(TimePhase::Solve);
    now += 10;
    p.budget.visitEnded();
    p.budget.stop();
    p.phase = RunPhase::Completed;
    p.visits = p.passes = 1;
    p.started = p.ended = ctx().seams.clock.now();
    v->refresh();
    EXPECT_THAT(str(v->lblProgress->text()),
                ::testing::EndsWith(" 100.0 s a point: exposure 38 %, slew 31 %, read-out 21 %, solve 10 %."));
    EXPECT_TRUE(v->lblProgress->wordWrap());
    if (const char* shots = std::getenv("VANTREL_SCREENSHOTS")) v->grab().save(QString(shots) + "/sky-budget.png");
}

// ---------------------------------------------------------------- program exit

// main() runs the event loop until the main window closes; the open view
// neither holds it up nor is recorded as closed, so the next start shows it.
TEST_F(SkyViewWindowTest, ExitWithTheViewOpenShowsItAgainAtTheNextStart) {
    start();
    SkyViewWindow* v = openFromMenu();
    ASSERT_NE(v, nullptr);
    // Whole on the 800 x 600 screen, so that the next start uses it.
    v->move(100, 10);
    v->resize(480, 560);

    bool quitCame = false;
    bool keptAlive = false;
    struct QuitWatch : QObject {
        bool& seen;
        explicit QuitWatch(bool& s) : seen(s) {}
        bool eventFilter(QObject*, QEvent* event) override {
            if (event->type() == QEvent::Quit) seen = true;
            return false;
        }
    } watch(quitCame);
    qApp->installEventFilter(&watch);
    QMetaObject::invokeMethod(
        qApp,
        [&] {
            program.mainWindow().close();
            // Queued behind the quit that the last window's close posts.
            QMetaObject::invokeMethod(
                qApp,
                [&] {
                    if (quitCame) return;
                    keptAlive = true;
                    QApplication::exit();
                },
                Qt::QueuedConnection);
        },
        Qt::QueuedConnection);
    QApplication::exec();
    qApp->removeEventFilter(&watch);
    deleteClosedWindows();

    EXPECT_FALSE(keptAlive);
    EXPECT_EQ(stored("skyViewOpen"), "1");

    FakeModal nextModal;
    Program next(config.path(), &nextModal);
    next.start();
    QApplication::processEvents();
    SkyViewWindow* shown = next.mainWindow().findChild<SkyViewWindow*>("frmSky");
    ASSERT_NE(shown, nullptr);
    EXPECT_TRUE(shown->isVisible());
    EXPECT_TRUE(next.mainWindow().view_sky->isChecked());
    EXPECT_EQ(wh(shown->size()), std::pair(480, 560));
}

}  // namespace
}  // namespace vantrel
