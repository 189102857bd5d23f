// The run journal read back: what a crash may leave of it, and a journal
// that cannot be written.
#include "points/PointFile.h"
#include "points/PointLine.h"
#include "run/RunJournal.h"
#include "support/CoreFixture.h"

#include <filesystem>
#include <gmock/gmock.h>

namespace vantrel::test {
namespace {

const std::string kHeader = "Vantrel II run journal\nlist,/x/night.dat\nlines,3\nbegan,2026-03-01 21:00:00\n";

struct Case {
    const char* name;
    std::string body;
    std::vector<bool> done;  // rows 0 to 2 after going on
    const char* note;        // the message line afterwards
    std::optional<std::string> csv = std::nullopt;  // the CSV file, when there is one
};

class JournalReadTest : public CoreFixture, public ::testing::WithParamInterface<Case> {};

TEST_P(JournalReadTest, GoingOnRestoresWhatTheReadableLinesSettled) {
    usePointLines(ctx, {formatPointLine(1, 100, 40), formatPointLine(2, 120, 45), formatPointLine(3, 140, 50)});
    bindJournal(ctx, "/x/night.dat", 3);
    std::filesystem::create_directories(std::filesystem::path(ctx.journal.path).parent_path());
    writeAll(ctx.journal.path, kHeader + GetParam().body);
    if (GetParam().csv) {
        ctx.settings.myCSVPath = dataFolder();
        writeAll(dataFolder() + "vantrel2.csv", *GetParam().csv);
    }
    ASSERT_TRUE(continueJournal(ctx));
    for (int row = 0; row < 3; ++row) EXPECT_EQ(ctx.myPoints[row].done, GetParam().done[row]) << "row " << row;
    EXPECT_EQ(ctx.main.lblMsg.get(), GetParam().note);
}

INSTANTIATE_TEST_SUITE_P(
    Journals, JournalReadTest,
    ::testing::Values(
        Case{"OutcomesThatSettleAndThoseRetried",
             "2026-03-01 21:01:00,1,0,1,out of bounds,\n2026-03-01 21:02:00,1,1,2,north-angle reject,7\n"
             "2026-03-01 21:03:00,1,2,3,star-count reject,8\n",
             {true, false, true}, "Continuing the run journal: 2 of 3 points done."},
        Case{"TheLastOutcomeOfARowCounts",
             "2026-03-01 21:01:00,1,0,1,failed,1\n2026-03-01 21:02:00,2,0,1,mapped,4\n", {true, false, false},
             "Continuing the run journal: 1 of 3 points done."},
        Case{"TornLinesAreLeftOut",
             "2026-03-01 21:01:00,1,0,1,mapped,1\n2026-03-01 21:0\n2026-03-01 21:02:00,1,9,2,mapped,2\n"
             "2026-03-01 21:03:00,1,2,3,map",
             {true, false, false}, "Run journal: 3 lines could not be read and were left out."},
        // A kill between the journal's line and the CSV line: the row was not recorded.
        Case{"TheLastMappedRowWithoutItsCsvLineIsVisitedAgain",
             "2026-03-01 21:01:00,1,0,1,mapped,4\n2026-03-01 21:02:00,1,1,2,mapped,5\n",
             {true, false, false}, "Continuing the run journal: 1 of 3 points done.",
             "1,40,100,4,25,,1.5,40.2,True\r\n"},
        Case{"MappedRowsWithTheirCsvLinesAreDone",
             "2026-03-01 21:01:00,1,0,1,mapped,4\n2026-03-01 21:02:00,1,1,2,mapped,5\n"
             "2026-03-01 21:03:00,1,2,3,failed,6\n",
             {true, true, false}, "Continuing the run journal: 2 of 3 points done.",
             "1,40,100,4,25,,1.5,40.2,True\r\n2,45,120,5,31,,2.5,45.2,True\r\n3,50,140,6,0,,0,0,False\r\n"},
        // The same image number of another position, or a line not mapped, is not its line.
        Case{"OnlyTheRowsOwnMappedLineCounts",
             "2026-03-01 21:01:00,1,1,2,mapped,5\n", {false, false, false},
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

}  // namespace
}  // namespace vantrel::test
