// The run journal read back: what a crash may leave of it, a journal that
// cannot be written, a finished one, and going on after the list's lines
// were mended.
#include "points/PointFile.h"
#include "points/PointLine.h"
#include "run/RunJournal.h"
#include "support/CoreFixture.h"

#include <gmock/gmock.h>
#include <chrono>
#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <functional>

namespace vantrel::test {
namespace {

const std::string kHeader = "Vantrel II run journal\nlist,/x/night.dat\nlines,3\nbegan,2026-03-01 21:00:00\n";

struct Case {
    const char* name;
    std::string body;
    std::vector<bool> done;                         // rows 0 to 2 after going on
    const char* note;                               // the message line afterwards
    std::optional<std::string> csv = std::nullopt;  // the CSV file, when there is one
};

class JournalReadTest : public CoreFixture, public ::testing::WithParamInterface<Case> {};

TEST_P(JournalReadTest, GoingOnRestoresWhatTheReadableLinesSettled) {
    usePointLines(ctx, {formatPointLine(1, 100, 40), formatPointLine(2, 120, 45), formatPointLine(3, 140, 50)});
    bindJournal(ctx, "/x/night.dat", 3);
    std::filesystem::create_directories(std::filesystem::path(ctx.journal.path).parent_path());
    writeAll(ctx.journal.path, kHeader + GetParam().body);
    if (GetParam().csv) {
        ctx.settings.csvFolder = dataFolder();
        writeAll(dataFolder() + "vantrel2.csv", *GetParam().csv);
    }
    ASSERT_EQ(continueJournal(ctx), Resumed::GoneOn);
    for (int row = 0; row < 3; ++row) EXPECT_EQ(ctx.points[row].done, GetParam().done[row]) << "row " << row;
    EXPECT_EQ(ctx.main.messageLine.get(), GetParam().note);
}

INSTANTIATE_TEST_SUITE_P(
    Journals, JournalReadTest,
    ::testing::Values(
        Case{"OutcomesThatSettleAndThoseRetried",
             "2026-03-01 21:01:00,1,0,1,out of bounds,\n2026-03-01 21:02:00,1,1,2,north-angle reject,7\n"
             "2026-03-01 21:03:00,1,2,3,star-count reject,8\n",
             {true, false, true},
             "Continuing the run journal: 2 of 3 points done."},
        Case{"TheLastOutcomeOfARowCounts",
             "2026-03-01 21:01:00,1,0,1,failed,1\n2026-03-01 21:02:00,2,0,1,mapped,4\n",
             {true, false, false},
             "Continuing the run journal: 1 of 3 points done."},
        Case{"TornLinesAreLeftOut",
             "2026-03-01 21:01:00,1,0,1,mapped,1\n2026-03-01 21:0\n2026-03-01 21:02:00,1,9,2,mapped,2\n"
             "2026-03-01 21:03:00,1,2,3,map",
             {true, false, false},
             "Run journal: 3 lines could not be read and were left out."},
        // A kill between the journal's line and the CSV line: the row was not recorded.
        Case{"TheLastMappedRowWithoutItsCsvLineIsVisitedAgain",
             "2026-03-01 21:01:00,1,0,1,mapped,4\n2026-03-01 21:02:00,1,1,2,mapped,5\n",
             {true, false, false},
             "Continuing the run journal: 1 of 3 points done.",
             "1,40,100,4,25,,1.5,40.2,True\r\n"},
        Case{"MappedRowsWithTheirCsvLinesAreDone",
             "2026-03-01 21:01:00,1,0,1,mapped,4\n2026-03-01 21:02:00,1,1,2,mapped,5\n"
             "2026-03-01 21:03:00,1,2,3,failed,6\n",
             {true, true, false},
             "Continuing the run journal: 2 of 3 points done.",
             "1,40,100,4,25,,1.5,40.2,True\r\n2,45,120,5,31,,2.5,45.2,True\r\n3,50,140,6,0,,0,0,False\r\n"},
        // Each run's time budget has a line of its own, read beside the outcomes.
        Case{"TimeBudgetLinesAreNoOutcomes",
             "2026-03-01 21:01:00,1,0,1,out of bounds,\n"
             "time,20.000,0.000,9.000,15.000,6.000,12.000,0.500,3\n"
             "2026-03-01 21:03:00,1,2,3,out of bounds,\n",
             {true, false, true},
             "Continuing the run journal: 2 of 3 points done."},
        // The same image number of another position, or a line not mapped, is not its line.
        Case{"OnlyTheRowsOwnMappedLineCounts",
             "2026-03-01 21:01:00,1,1,2,mapped,5\n",
             {false, false, false},
             "Continuing the run journal: 0 of 3 points done.",
             "1,40,100,5,25,,1.5,40.2,True\r\n2,45,120,5,31,,2.5,45.2,False\r\n"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(CoreFixture, AJournalThatCannotBeWrittenIsToldOnceAndTheRunGoesOn) {
    usePointLines(ctx, {formatPointLine(1, 100, 40), formatPointLine(2, 120, 45)});
    bindJournal(ctx, "/x/night.dat", 2);
    // A file where the Runs folder should be.
    std::filesystem::create_directories(dataFolder());
    writeAll(dataFolder() + "Runs", "");
    beginJournalRun(ctx);
    journalOutcome(ctx, 1, 0, PointState::Mapped, "1");
    journalOutcome(ctx, 1, 1, PointState::Failed, "2");
    ASSERT_EQ(modal.messages.size(), 1u);
    EXPECT_THAT(modal.messages[0], ::testing::HasSubstr("Runs"));
}

// ---------------------------------------------------------------------------
// A journal written by the program for one version of night.dat, then the
// file read again with some of its lines changed.

std::string point(int number, double az = -1) { return formatPointLine(number, az < 0 ? 100 + 10 * number : az, 40); }

struct Outcome {
    int row;
    PointState state;
};

class MendedListTest : public CoreFixture {
protected:
    MendedListTest() {
        setenv("TZ", "UTC", 1);
        tzset();
        using namespace std::chrono;
        clock.time = sys_days{year{2026} / March / 1} + hours{21};
        // No CSV file: the journal's mapped lines are taken as recorded.
        ctx.settings.csvFolder = dataFolder();
    }
    // The run of the earlier version: its outcomes in pass 1, a minute apart.
    void earlierNight(const std::vector<std::string>& lines, const std::vector<Outcome>& outcomes) {
        ASSERT_TRUE(usePointLines(ctx, lines));
        bindJournal(ctx, "/x/night.dat", static_cast<int>(lines.size()));
        beginJournalRun(ctx);
        for (const Outcome& o : outcomes) {
            clock.time += std::chrono::minutes(1);
            journalOutcome(ctx, 1, o.row, o.state, std::to_string(o.row + 1));
        }
        earlierJournal = ctx.journal.path;
    }
    void readAgain(const std::vector<std::string>& lines, const std::string& path = "/x/night.dat") {
        ASSERT_TRUE(usePointLines(ctx, lines));
        bindJournal(ctx, path, static_cast<int>(lines.size()));
    }
    std::vector<bool> done(int n) const {
        std::vector<bool> flags;
        for (int row = 0; row < n; ++row) flags.push_back(ctx.points[row].done);
        return flags;
    }
    std::vector<std::string> runsFiles() const {
        std::vector<std::string> names;
        for (const auto& entry : std::filesystem::directory_iterator(dataFolder() + "Runs"))
            names.push_back(entry.path().filename().string());
        std::sort(names.begin(), names.end());
        return names;
    }

    std::string earlierJournal;
};

struct MendCase {
    const char* name;
    std::vector<std::string> before;
    std::vector<Outcome> outcomes;
    std::vector<std::string> after;
    std::vector<bool> done;
    std::string counts;  // the lines that differ and the points done, as said
};

class MendedListGoesOn : public MendedListTest, public ::testing::WithParamInterface<MendCase> {};

TEST_P(MendedListGoesOn, OnlyRowsWhoseLinesDidNotChangeCountAsDone) {
    const MendCase& c = GetParam();
    earlierNight(c.before, c.outcomes);
    readAgain(c.after);
    ASSERT_NE(ctx.journal.path, earlierJournal);

    ASSERT_EQ(continueJournal(ctx), Resumed::GoneOn);
    EXPECT_EQ(done(static_cast<int>(c.after.size())), c.done);
    EXPECT_EQ(ctx.main.messageLine.get(), "Continuing the run journal of this list before it was changed: " + c.counts +
                                              " on the lines that did not change.");
    // The earlier journal is kept under the time its run began, and no longer offered.
    EXPECT_FALSE(std::filesystem::exists(earlierJournal));
    const std::string stem = std::filesystem::path(earlierJournal).stem().string();
    EXPECT_THAT(runsFiles(), ::testing::Contains(stem + "-20260301-210000.journal"));

    // A crash before the next outcome: the list's own journal already holds what went on.
    readAgain(c.after);
    ASSERT_EQ(continueJournal(ctx), Resumed::GoneOn);
    EXPECT_EQ(done(static_cast<int>(c.after.size())), c.done);
    int doneCount = 0;
    for (bool d : c.done) doneCount += d ? 1 : 0;
    EXPECT_EQ(ctx.main.messageLine.get(), "Continuing the run journal: " + std::to_string(doneCount) + " of " +
                                              std::to_string(c.after.size()) + " points done.");
}

INSTANTIATE_TEST_SUITE_P(Mends, MendedListGoesOn,
                         ::testing::Values(
                             // The run stopped at the blank line; the night's work is the two rows before it.
                             MendCase{"BlankLineFilledIn",
                                      {point(1), point(2), "", point(4)},
                                      {{0, PointState::Mapped}, {1, PointState::Mapped}},
                                      {point(1), point(2), point(3), point(4)},
                                      {true, true, false, false},
                                      "1 line differs; 2 of 4 points done"},
                             MendCase{"BlankLineRemoved",
                                      {point(1), point(2), "", point(4)},
                                      {{0, PointState::Mapped}, {1, PointState::Skipped}},
                                      {point(1), point(2), point(4)},
                                      {true, true, false},
                                      "1 line differs; 2 of 3 points done"},
                             // A mapped point moved as well: it is mapped again where it is now.
                             MendCase{"AMappedLineChangedToo",
                                      {point(1), point(2), "garbage", point(4)},
                                      {{0, PointState::Mapped}, {1, PointState::Mapped}},
                                      {point(1, 300), point(2), point(3), point(4)},
                                      {false, true, false, false},
                                      "2 lines differ; 1 of 4 points done"},
                             // The outcomes follow their lines to the rows they moved to; a failed one stays open.
                             MendCase{
                                 "ALineAddedAhead",
                                 {point(1), point(2), point(3), "x"},
                                 {{0, PointState::Failed}, {1, PointState::RejectedStars}, {2, PointState::Mapped}},
                                 {point(0), point(1), point(2), point(3), point(4)},
                                 {false, false, true, true, false},
                                 "2 lines differ; 2 of 5 points done"}),
                         [](const auto& info) { return std::string(info.param.name); });

// The window's question after the blank third line of a night was filled in.
class MendedListAsked : public MendedListTest {
protected:
    void answer(MsgResult answer) {
        earlierNight({point(1), point(2), ""}, {{0, PointState::Mapped}, {1, PointState::Failed}});
        readAgain({point(1), point(2), point(3)});
        modal.answers = {answer};
        offerToContinue(ctx);
        ASSERT_EQ(modal.messages.size(), 1u);
        EXPECT_EQ(modal.messages[0],
                  "This list was partly mapped on 2026-03-01 21:02:00 before it was changed "
                  "(1 line differs; 1 of 3 points done on the lines that did not change). "
                  "Continue where it stopped?");
    }
};

TEST_F(MendedListAsked, NoSetsTheEarlierJournalAside) {
    answer(MsgResult::No);
    EXPECT_EQ(done(3), (std::vector<bool>{false, false, false}));
    EXPECT_TRUE(ctx.journal.fresh);
    EXPECT_FALSE(std::filesystem::exists(earlierJournal));
    // Set aside, the earlier journal is not offered again.
    readAgain({point(1), point(2), point(3)});
    offerToContinue(ctx);
    EXPECT_EQ(modal.messages.size(), 1u);
    EXPECT_EQ(continueJournal(ctx), Resumed::Nothing);
}

TEST_F(MendedListAsked, YesGoesOnAsResumeDoes) {
    answer(MsgResult::Yes);
    EXPECT_EQ(done(3), (std::vector<bool>{true, false, false}));
    EXPECT_EQ(ctx.points[1].state, PointState::Failed);
    EXPECT_FALSE(ctx.journal.fresh);
    EXPECT_FALSE(std::filesystem::exists(earlierJournal));
}

TEST_F(MendedListTest, AnEarlierJournalIsNotOfferedWhenItIsNotThisListsUnfinishedWork) {
    const std::vector<std::string> before = {point(1), point(2), ""}, after = {point(1), point(2), point(3)};
    struct Case {
        const char* name;
        std::function<void()> earlier;
        std::string readAs = "/x/night.dat";
    };
    const Case cases[] = {
        {"finished",
         [&] {
             earlierNight(before, {{0, PointState::Mapped}});
             finishJournal(ctx);
         }},
        {"another file's",
         [&] {
             earlierNight(before, {{0, PointState::Mapped}});
         },
         "/x/other.dat"},
        {"nothing done on the lines kept",
         [&] {
             earlierNight(before, {{0, PointState::Failed}, {2, PointState::Mapped}});
         }},
        {"another list",
         [&] {
             std::vector<std::string> unlike;
             for (int i = 0; i < 1200; ++i) unlike.push_back(point(100 + i));
             unlike.push_back(point(1));
             earlierNight(unlike, {{1200, PointState::Mapped}});
         }},
        // Written before journals kept the list's lines.
        {"without the list's lines",
         [&] {
             earlierNight(before, {});
             writeAll(earlierJournal,
                      "Vantrel II run journal\nlist,/x/night.dat\nlines,3\nbegan,2026-03-01 21:00:00\n"
                      "2026-03-01 21:01:00,1,0,1,mapped,1\n");
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::filesystem::remove_all(dataFolder() + "Runs");
        c.earlier();
        readAgain(after, c.readAs);
        modal.messages.clear();
        offerToContinue(ctx);
        EXPECT_TRUE(modal.messages.empty());
        EXPECT_EQ(continueJournal(ctx), Resumed::Nothing);
        EXPECT_EQ(done(3), (std::vector<bool>{false, false, false}));
    }
}

TEST_F(MendedListTest, TheListsOwnJournalComesFirst) {
    earlierNight({point(1), point(2), ""}, {{0, PointState::Mapped}});
    earlierNight({point(1), point(2), point(3)}, {{1, PointState::Mapped}});
    readAgain({point(1), point(2), point(3)});
    offerToContinue(ctx);
    ASSERT_EQ(modal.messages.size(), 1u);
    EXPECT_EQ(modal.messages[0],
              "This list was partly mapped on 2026-03-01 21:02:00 (1 of 3 points done). Continue where it stopped?");
    EXPECT_EQ(done(3), (std::vector<bool>{false, true, false}));
}

// ---------------------------------------------------------------------------
// --resume of a list whose journal is finished.

TEST_F(MendedListTest, AFinishedJournalHasNothingToResume) {
    const std::vector<std::string> lines = {point(1), point(2)};
    struct Case {
        const char* name;
        std::vector<Outcome> outcomes;
        std::string said;
    };
    const Case cases[] = {
        {"every row settled",
         {{0, PointState::Mapped}, {1, PointState::Skipped}},
         "This list was completely mapped on 2026-03-01 21:30:00; nothing to resume."},
        {"a model good enough",
         {{0, PointState::Mapped}},
         "The run of this list ended on 2026-03-01 21:30:00 with the model good enough (1 of 2 points done); "
         "nothing to resume."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::filesystem::remove_all(dataFolder() + "Runs");
        using namespace std::chrono;
        clock.time = sys_days{year{2026} / March / 1} + hours{21};
        earlierNight(lines, c.outcomes);
        clock.time = sys_days{year{2026} / March / 1} + hours{21} + minutes{30};
        finishJournal(ctx);
        readAgain(lines);
        EXPECT_EQ(continueJournal(ctx), Resumed::WasFinished);
        EXPECT_EQ(ctx.main.messageLine.get(), c.said);
        EXPECT_EQ(done(2), (std::vector<bool>{false, false}));
    }
}

}  // namespace
}  // namespace vantrel::test
