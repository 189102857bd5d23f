// Random clicks, keys, drags and menu choices on the main window and every
// dialog, with the simulated observatory at a high time scale, for a fixed
// number of actions from a fixed seed. Actions also come while a run or a
// generation is under way (from the event loop they keep turning). Nothing
// may crash or hang, and every message box is answered.
#include "app/ui/Program.h"
#include "points/PointLine.h"
#include "state/Context.h"
#include "support/Fakes.h"
#include "support/TempDirs.h"

#include <QAbstractButton>
#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QEventLoop>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QPointer>
#include <QPushButton>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <random>
#include <thread>

namespace vantrel {
namespace {

using test::TempDir;

// Answers every box at once; open dialogs choose the prepared list half the
// time, and a question for a number is answered half the time.
class MonkeyModal : public test::FakeModal {
public:
    std::string listFile;
    std::mt19937* random = nullptr;
    std::optional<std::string> openFile(const FileDialogRequest& request) override {
        ++fileDialogs;
        if (request.mustExist && (*random)() % 2 == 0) return listFile;
        return std::nullopt;
    }
    std::optional<std::string> saveFile(const FileDialogRequest&) override {
        ++fileDialogs;
        return std::nullopt;
    }
    std::optional<int> askNumber(const NumberRequest& request) override {
        ++numberQuestions;
        if ((*random)() % 2 == 0) return std::nullopt;
        return request.lowest + static_cast<int>((*random)() % 30u);
    }
    int fileDialogs = 0;
    int numberQuestions = 0;
};

class Monkey {
public:
    Monkey(Program& program, MonkeyModal& modal, unsigned seed) : program_(program), modal_(modal), random_(seed) {
        modal_.random = &random_;
    }

    // Runs `actions` actions; false when they did not all happen in time.
    bool run(int actions) {
        target_ = actions;
        std::thread watchdog([this] { watch(); });
        QTimer::singleShot(0, [this] { step(); });
        QEventLoop loop;
        QTimer poll;
        QObject::connect(&poll, &QTimer::timeout, [&] {
            if (done_ >= target_ && depth_ == 0) loop.quit();
        });
        poll.start(10);
        loop.exec();
        finished_ = true;
        watchdog.join();
        return done_ >= target_;
    }
    int done() const { return done_; }
    int nested() const { return nestedMax_; }

private:
    int pick(int n) { return static_cast<int>(random_() % static_cast<unsigned>(n)); }

    // One action; the next is scheduled first, so that it also comes while
    // this one waits in a run's event loop.
    void step() {
        if (started_ >= target_) {
            // Winding down: a run the last actions started is stopped, as an
            // operator would, rather than left to go through a long list.
            Context& ctx = program_.context();
            if (ctx.state.busy) {
                if (ctx.main.stop.enabled.get()) program_.mainWindow().stop->click();
                QTimer::singleShot(10, [this] { step(); });
            }
            return;
        }
        ++started_;
        QTimer::singleShot(1, [this] { step(); });
        ++depth_;
        nestedMax_ = std::max(nestedMax_, depth_);
        act();
        --depth_;
        ++done_;
        lastProgress_ = std::chrono::steady_clock::now().time_since_epoch().count();
    }

    std::vector<QWidget*> windows() {
        std::vector<QWidget*> shown;
        for (QWidget* w : QApplication::topLevelWidgets())
            if (w->isVisible() && !w->objectName().isEmpty() && w->objectName().startsWith("frm")) shown.push_back(w);
        return shown;
    }

    template <class T>
    std::vector<T*> live(QWidget* window) {
        std::vector<T*> found;
        for (T* w : window->findChildren<T*>())
            if (w->isVisible() && w->isEnabled()) found.push_back(w);
        return found;
    }

    void act() {
        Context& ctx = program_.context();
        // During a run, Stop now and then keeps runs short.
        if (ctx.state.busy && pick(4) == 0) {
            if (ctx.main.stop.enabled.get()) program_.mainWindow().stop->click();
            return;
        }
        std::vector<QWidget*> shown = windows();
        if (shown.empty()) return;
        QWidget* window = shown[static_cast<std::size_t>(pick(static_cast<int>(shown.size())))];
        switch (pick(7)) {
            case 0:
            case 1: {  // a button, check box or option
                auto buttons = live<QAbstractButton>(window);
                std::erase_if(buttons, [](QAbstractButton* b) {
                    return b->objectName() == "Command3" && b->window()->objectName() == "frmStart";
                });
                if (!buttons.empty())
                    buttons[static_cast<std::size_t>(pick(static_cast<int>(buttons.size())))]->click();
                break;
            }
            case 2: {  // typing into a field
                static const char* const texts[] = {"", "5", "20", "abc", "-1", "99999", "2.5", "85", "0"};
                auto edits = live<QLineEdit>(window);
                if (edits.empty()) break;
                QLineEdit* edit = edits[static_cast<std::size_t>(pick(static_cast<int>(edits.size())))];
                edit->selectAll();
                QTest::keyClick(edit, Qt::Key_Backspace);
                QTest::keyClicks(edit, texts[pick(9)]);
                break;
            }
            case 3: {  // a key on the window
                static const std::pair<int, Qt::KeyboardModifiers> keys[] = {
                    {Qt::Key_Return, Qt::NoModifier},
                    {Qt::Key_Escape, Qt::NoModifier},
                    {Qt::Key_Plus, Qt::KeypadModifier},
                    {Qt::Key_Minus, Qt::KeypadModifier},
                    {Qt::Key_Plus, Qt::KeypadModifier | Qt::ShiftModifier},
                    {Qt::Key_Minus, Qt::KeypadModifier | Qt::ShiftModifier},
                    {Qt::Key_Tab, Qt::NoModifier}};
                auto [key, modifiers] = keys[pick(7)];
                QTest::keyClick(window, static_cast<Qt::Key>(key), modifiers);
                break;
            }
            case 4: {  // a press somewhere on the window
                const QPoint at(pick(window->width()), pick(window->height()));
                const Qt::MouseButton button = pick(2) == 0 ? Qt::LeftButton : Qt::RightButton;
                QTest::mouseClick(window, button, pick(4) == 0 ? Qt::ShiftModifier : Qt::NoModifier, at);
                break;
            }
            case 5: {  // a drag from a label or frame (the editor's markers and bars)
                std::vector<QWidget*> handles;
                for (QWidget* w : window->findChildren<QWidget*>())
                    if (w->isVisible() &&
                        (w->objectName().startsWith("lblMasterPoint") || w->objectName().startsWith("frmaz")))
                        handles.push_back(w);
                if (handles.empty()) break;
                QWidget* handle = handles[static_cast<std::size_t>(pick(static_cast<int>(handles.size())))];
                QTest::mousePress(handle, Qt::LeftButton, {}, QPoint(2, 2));
                const QPoint to(pick(window->width()), pick(window->height()));
                if (QPointer<QWidget> alive(handle); alive)
                    QTest::mouseRelease(handle, Qt::LeftButton, {}, handle->mapFrom(window, to));
                break;
            }
            case 6: {  // a menu item, but never Exit
                std::vector<QAction*> items;
                for (QMenuBar* bar : window->findChildren<QMenuBar*>())
                    for (QAction* menu : bar->actions())
                        if (menu->menu())
                            for (QAction* item : menu->menu()->actions())
                                if (item->isEnabled() && item->objectName() != "file_exit") items.push_back(item);
                if (!items.empty()) items[static_cast<std::size_t>(pick(static_cast<int>(items.size())))]->trigger();
                break;
            }
        }
    }

    void watch() {
        using namespace std::chrono;
        lastProgress_ = steady_clock::now().time_since_epoch().count();
        while (!finished_) {
            std::this_thread::sleep_for(milliseconds(200));
            const auto last = steady_clock::time_point(steady_clock::duration(lastProgress_.load()));
            if (steady_clock::now() - last > seconds(20)) {
                std::fprintf(stderr, "monkey: no action ended for 20 s after %d actions\n", done_.load());
                std::abort();
            }
        }
    }

    Program& program_;
    MonkeyModal& modal_;
    std::mt19937 random_;
    int target_ = 0;
    int started_ = 0;
    std::atomic<int> done_{0};
    int depth_ = 0;
    int nestedMax_ = 0;
    std::atomic<bool> finished_{false};
    std::atomic<long long> lastProgress_{0};
};

TEST(Monkey, RandomActionsNeitherCrashNorHang) {
    TempDir config, data;
    setenv("appdata", data.path().c_str(), 1);
    unsetenv("APPDATA");
    test::writeAll(config / "Corvane Vantrel II.ini",
                   "[Simulator]\ntimeScale=5000\nfilters=L,R\n[Resume]\nonTop=1\nmyExposure=1\nmyRetries=1\n"
                   "CancelTime=\nmySettleTime=0\n");
    std::string list;
    for (int i = 0; i < 4; ++i) list += formatPointLine(i + 1, 140 + 25 * i, 40 + 5 * i) + "\r\n";
    test::writeAll(data / "list.dat", list);

    MonkeyModal modal;
    modal.listFile = data / "list.dat";
    Program program(config.path(), &modal);
    program.start();
    QApplication::processEvents();

    // VANTREL_MONKEY_ACTIONS=100000 for a longer run.
    const char* wanted = std::getenv("VANTREL_MONKEY_ACTIONS");
    const int kActions = wanted && std::atoi(wanted) > 0 ? std::atoi(wanted) : 5000;
    Monkey monkey(program, modal, 20261215);
    ASSERT_TRUE(monkey.run(kActions)) << monkey.done() << " actions";
    EXPECT_FALSE(program.context().state.busy);
    RecordProperty("actions", monkey.done());
    RecordProperty("messageBoxes", static_cast<int>(modal.messages.size()));
    RecordProperty("fileDialogs", modal.fileDialogs);
    RecordProperty("numberQuestions", modal.numberQuestions);
    RecordProperty("deepestNesting", monkey.nested());
    const std::string status = test::readAll(data / "Vantrel/vantrel2.log");
    int runs = 0;
    for (std::size_t at = status.find("Start: "); at != std::string::npos; at = status.find("Start: ", at + 1)) ++runs;
    RecordProperty("runsStarted", runs);
    std::printf(
        "monkey: %d actions, %d runs started, %zu message boxes answered, %d file dialogs, "
        "%d number questions, nesting up to %d\n",
        monkey.done(), runs, modal.messages.size(), modal.fileDialogs, modal.numberQuestions, monkey.nested());
}

}  // namespace
}  // namespace vantrel
