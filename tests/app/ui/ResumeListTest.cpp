// A list with an unfinished run journal chosen with File > Select input file:
// Yes goes on with the rows still open, No runs the whole list again; also
// when the journal is of the list before a bad line of it was mended.
#include "app/ui/Program.h"
#include "points/PointLine.h"
#include "sky/ui/SkyViewWindow.h"
#include "support/Fakes.h"
#include "support/TempDirs.h"

#include <gmock/gmock.h>
#include <QAction>
#include <QApplication>
#include <QLabel>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QTest>
#include <filesystem>
#include <regex>

namespace vantrel {
namespace {

using ::testing::HasSubstr;

struct Answer {
    MsgResult answer;
    std::vector<int> visited;  // position numbers GO visits
    int journalsAfter;         // files in the Runs folder once the run ended
};

class ResumeListTest : public ::testing::TestWithParam<Answer> {
protected:
    ResumeListTest() {
        setenv("appdata", data.path().c_str(), 1);
        unsetenv("APPDATA");
        test::writeAll(
            config / "Corvane Vantrel II.ini",
            "[Simulator]\ntimeScale=200\n[Resume]\nmyExposure=2\nmyRetries=1\nmySettleTime=1\nCancelTime=\n");
        std::string text;
        for (int i = 0; i < 4; ++i) text += formatPointLine(i + 1, 150 + 20.0 * i, 40 + 5 * i) + "\r\n";
        test::writeAll(listFile, text);
    }
    void selectList() {
        modal.fileChoices = {listFile};
        program.mainWindow().file_input->trigger();
    }
    std::vector<int> visitedPositions() {
        const std::string pane = program.mainWindow().statusPane->toPlainText().toStdString();
        std::vector<int> positions;
        const std::regex position("Position #([0-9]+):");
        for (auto it = std::sregex_iterator(pane.begin(), pane.end(), position); it != std::sregex_iterator(); ++it)
            positions.push_back(std::stoi((*it)[1]));
        return positions;
    }

    test::TempDir config, data;
    const std::string listFile = data / "night.dat";
    test::FakeModal modal;
    Program program{config.path(), &modal};
};

TEST_P(ResumeListTest, GoVisitsWhatTheAnswerLeavesOpen) {
    program.start();
    Context& ctx = program.context();
    // The list's first reading has no journal to offer.
    selectList();
    ASSERT_TRUE(modal.messages.empty());
    const std::string journal = ctx.journal.path;
    ASSERT_FALSE(journal.empty());
    std::filesystem::create_directories(std::filesystem::path(journal).parent_path());
    // An earlier night mapped positions 1 and 3 and was cut off in the middle of a line.
    test::writeAll(journal, "Vantrel II run journal\nlist," + listFile +
                                "\nlines,4\nbegan,2026-03-01 21:00:00\n"
                                "2026-03-01 21:01:00,1,0,1,mapped,1\n2026-03-01 21:02:00,1,1,2,failed,2\n"
                                "2026-03-01 21:03:00,1,2,3,mapped,3\n2026-03-01 21:04");

    modal.answers = {GetParam().answer};
    selectList();
    ASSERT_EQ(modal.messages.size(), 1u);
    EXPECT_EQ(modal.messages[0],
              "This list was partly mapped on 2026-03-01 21:03:00 (2 of 4 points done). Continue where it stopped?");
    QTest::mouseClick(program.mainWindow().go, Qt::LeftButton);

    EXPECT_EQ(visitedPositions(), GetParam().visited);
    int files = 0;
    for ([[maybe_unused]] const auto& entry : std::filesystem::directory_iterator(data / "Vantrel/Runs")) ++files;
    EXPECT_EQ(files, GetParam().journalsAfter);
    EXPECT_THAT(test::readAll(journal), HasSubstr("finished,"));
}

INSTANTIATE_TEST_SUITE_P(Answers, ResumeListTest,
                         ::testing::Values(Answer{MsgResult::Yes, {2, 4}, 1},         // the same journal, gone on with
                                           Answer{MsgResult::No, {1, 2, 3, 4}, 2}));  // the old one kept beside

// The sky view, open while the list is chosen, shows the rows the journal
// gave back and how far the run is at once, before GO goes on with the rest.
class ResumeViewTest : public ResumeListTest {};

TEST_F(ResumeViewTest, YesShowsTheDoneRowsAndTheProgressAtOnce) {
    program.start();
    Context& ctx = program.context();
    selectList();
    const std::string journal = ctx.journal.path;
    std::filesystem::create_directories(std::filesystem::path(journal).parent_path());
    test::writeAll(journal, "Vantrel II run journal\nlist," + listFile +
                                "\nlines,4\nbegan,2026-03-01 21:00:00\n"
                                "2026-03-01 21:01:00,1,0,1,mapped,1\n2026-03-01 21:02:00,1,1,2,failed,2\n"
                                "2026-03-01 21:03:00,1,2,3,mapped,3\n");
    QWidget& main = program.mainWindow();
    main.activateWindow();
    ASSERT_TRUE(QTest::qWaitFor([&main] { return QApplication::activeWindow() == &main; }));
    QTest::keyClick(&main, Qt::Key_K, Qt::ControlModifier);
    auto* view = main.findChild<SkyViewWindow*>("frmSky");
    ASSERT_NE(view, nullptr);
    ASSERT_EQ(view->lblProgress->text().toStdString(), "4 points in the list. No run yet.");

    modal.answers = {MsgResult::Yes};
    selectList();
    ASSERT_EQ(modal.messages.size(), 1u);
    const std::string shown =
        "2 of 4 points done by an earlier run: 2 / 4 mapped, 1 failed, 0 rejected, 0 skipped. "
        "GO goes on with the rest.";
    // The view's next look, a quarter of a second at most.
    EXPECT_TRUE(QTest::qWaitFor([&] { return view->lblProgress->text().toStdString() == shown; }, 1000))
        << view->lblProgress->text().toStdString();
    EXPECT_EQ(view->barProgress->value(), 50);

    QTest::mouseClick(program.mainWindow().go, Qt::LeftButton);
    EXPECT_EQ(visitedPositions(), (std::vector<int>{2, 4}));
    view->refresh();
    EXPECT_THAT(view->lblProgress->text().toStdString(), ::testing::StartsWith("Complete after 1 pass: "));
    EXPECT_EQ(view->barProgress->value(), 100);
}

// The first night stops at a blank line (the error box); the line is filled
// in and the list chosen again.
class MendedListTest : public ResumeListTest {};

TEST_P(MendedListTest, GoVisitsWhatTheAnswerLeavesOpen) {
    program.start();
    std::string text;
    for (int i = 0; i < 4; ++i)
        text += (i == 2 ? std::string() : formatPointLine(i + 1, 150 + 20.0 * i, 40 + 5 * i)) + "\r\n";
    test::writeAll(listFile, text);
    selectList();
    QTest::mouseClick(program.mainWindow().go, Qt::LeftButton);
    ASSERT_EQ(visitedPositions(), (std::vector<int>{1, 2}));
    ASSERT_EQ(modal.messages.size(), 1u);
    EXPECT_THAT(modal.messages[0], HasSubstr("Type mismatch"));

    std::string mended;
    for (int i = 0; i < 4; ++i) mended += formatPointLine(i + 1, 150 + 20.0 * i, 40 + 5 * i) + "\r\n";
    test::writeAll(listFile, mended);
    modal.answers = {GetParam().answer};
    selectList();
    ASSERT_EQ(modal.messages.size(), 2u);
    EXPECT_THAT(modal.messages[1],
                ::testing::MatchesRegex("This list was partly mapped on [-0-9]+ [:0-9]+ before it was "
                                        "changed \\(1 line differs; 2 of 4 points done on the lines "
                                        "that did not change\\)\\. Continue where it stopped\\?"));
    QTest::mouseClick(program.mainWindow().go, Qt::LeftButton);

    EXPECT_EQ(visitedPositions(), GetParam().visited);
    int files = 0, finished = 0;
    for (const auto& entry : std::filesystem::directory_iterator(data / "Vantrel/Runs")) {
        ++files;
        finished += test::readAll(entry.path().string()).find("finished,") != std::string::npos ? 1 : 0;
    }
    EXPECT_EQ(files, GetParam().journalsAfter);
    EXPECT_EQ(finished, 1);
}

// Either way the earlier journal is set aside beside the mended list's own.
INSTANTIATE_TEST_SUITE_P(Answers, MendedListTest,
                         ::testing::Values(Answer{MsgResult::Yes, {3, 4}, 2}, Answer{MsgResult::No, {1, 2, 3, 4}, 2}));

}  // namespace
}  // namespace vantrel
