#include "soak/SoakRecords.h"

#include <gmock/gmock.h>
#include <functional>

namespace vantrel::soak {
namespace {

using ::testing::Contains;
using ::testing::ElementsAre;
using ::testing::HasSubstr;
using ::testing::IsEmpty;

const std::string kPass = "-------------------------------\r\n";
const std::string kErrorEnd = "\r\n-----------------------------------\r\n";

std::string passHeader(int pass) { return kPass + "Pass #" + std::to_string(pass) + "\r\n" + kPass; }
std::string visitStart(int position) {
    return "Position #" + std::to_string(position) + ": Az=" + std::to_string(100 + position) + "  Alt=40\r\n";
}
std::string mapped(int position, int image, int count) {
    return visitStart(position) + "  Img #" + std::to_string(image) +
           ":\r\n    Img ctr: RA=1 Dec=2\r\n    60 stars\r\n" + " OK - mapped point #" + std::to_string(count) + "\r\n";
}
std::string solveFailed(int position, int image) {
    return visitStart(position) + "  Img #" + std::to_string(image) + ": InsertWCS failure  ERROR - not mapped\r\n";
}
std::string csvLine(int position, int image) {
    return std::to_string(position) + ",40," + std::to_string(100 + position) + "," + std::to_string(image) +
           ",60,,1,2,True\r\n";
}
std::string journalLine(int pass, int position, const std::string& outcome, const std::string& image) {
    return "2026-12-16 03:00:00," + std::to_string(pass) + "," + std::to_string(position - 1) + "," +
           std::to_string(position) + "," + outcome + "," + image + "\n";
}
const std::string kUnmappedHeader = "mapNum,Alt,Az,imgNumber,numStars,northAngle,RA,Dec,isMapped\r\n";
std::string unmappedPass(int pass) {
    const std::string dashes(84, '-');
    return dashes + "\r\nUnmapped Points, Pass #" + std::to_string(pass) + "\r\n" + dashes + "\r\n";
}

// A soak of three points that agrees with itself: the first run is stopped
// in the second pass, the second goes on and settles every row.
struct ConsistentSoak {
    ConsistentSoak() {
        files.listLines = {"     1  point one", "     2  point two", "     3  point three"};
        Invocation first;
        first.out = "TheSky object created. (TheSky)\r\nStart: 2026-12-16 03:00:00\r\n" + passHeader(1) +
                    mapped(1, 1, 1) + solveFailed(2, 2) + visitStart(3).substr(0, visitStart(3).size() - 2) +
                    " - SKIP\r\n" + passHeader(2) + visitStart(2) +
                    "\r\nImage cancelled.\r\n\r\nMapping cancelled.\r\n" + "End: 2026-12-16 03:01:00\r\n";
        first.err = "Could not insert WCS for Position #2\r\nUnable to generate an astrometric solution." + kErrorEnd;
        first.exitStatus = 3;
        first.stopped = true;
        Invocation second;
        second.out = "TheSky object created. (TheSky)\r\nStart: 2026-12-16 03:02:00\r\n" + passHeader(1) +
                     mapped(2, 3, 1) + "Mapping complete.\r\nEnd: 2026-12-16 03:03:00\r\n";
        second.exitStatus = 0;
        files.runs = {first, second};
        for (const Invocation& run : files.runs) files.log += run.out.substr(run.out.find("\r\n") + 2);
        files.csv = csvLine(1, 1) + csvLine(2, 3);
        files.unmapped = kUnmappedHeader + unmappedPass(1);
        files.journal = "Vantrel II run journal\nlist,/tmp/list.dat\nlines,3\nbegan,2026-12-16 03:00:00\n" +
                        journalLine(1, 1, "mapped", "1") + journalLine(1, 2, "failed", "2") +
                        journalLine(1, 3, "out of bounds", "") + "time,20,0,0,30,6,1,0.5,3\n" +
                        journalLine(1, 2, "mapped", "3") + "time,8,0,0,10,2,0.3,0.1,1\n" +
                        "finished,2026-12-16 03:03:00\n";
        for (long visit = 1; visit <= 300; ++visit) samples.push_back({0, visit, 50000 + visit, 9});
    }
    Verdict check() { return checkSoak(files, samples, 100, 5 * 1024); }

    SoakFiles files;
    std::vector<Sample> samples;
};

TEST(SoakCheck, RecordsThatAgreePass) {
    const Verdict verdict = ConsistentSoak().check();
    EXPECT_THAT(verdict.problems, IsEmpty());
    EXPECT_THAT(verdict.figures, Contains("final outcomes of 3 rows: mapped 2; out of bounds 1;"));
}

TEST(SoakCheck, EachDisagreementIsFound) {
    struct Case {
        const char* what;
        std::function<void(ConsistentSoak&)> spoil;
        const char* problem;
    };
    const Case cases[] = {
        {"a CSV line lost", [](ConsistentSoak& f) { f.files.csv = csvLine(1, 1); },
         "CSV: 1 lines, the status output 2"},
        {"a CSV line of another image", [](ConsistentSoak& f) { f.files.csv = csvLine(1, 1) + csvLine(2, 4); },
         "CSV: line 2 is position 2 mapped image 4"},
        {"a journal outcome changed",
         [](ConsistentSoak& f) {
             const std::string failed = journalLine(1, 2, "failed", "2");
             f.files.journal.replace(f.files.journal.find(failed), failed.size(),
                                     journalLine(1, 2, "star-count reject", "2"));
         },
         "journal: outcome 2 is pass 1 row 1 position 2 star-count reject"},
        {"a journal outcome lost",
         [](ConsistentSoak& f) {
             const std::string skip = journalLine(1, 3, "out of bounds", "");
             f.files.journal.erase(f.files.journal.find(skip), skip.size());
         },
         "journal: 3 outcomes, the status output 4"},
        {"the journal left unfinished",
         [](ConsistentSoak& f) { f.files.journal.erase(f.files.journal.find("finished,")); },
         "the journal is not finished with every row done"},
        {"the log short of its end", [](ConsistentSoak& f) { f.files.log.pop_back(); }, "the log differs"},
        {"an error reported twice", [](ConsistentSoak& f) { f.files.runs[0].err += "Again" + kErrorEnd; },
         "run 1: the errors pane reported 2 errors, the status output shows 1"},
        {"an unmapped line the last run did not write",
         [](ConsistentSoak& f) { f.files.unmapped += "     2  point two\r\n"; },
         "unmapped-points file: 1 passes, 1 lines; the last run's status output 1 passes, 0 lines"},
        {"a pass missing from the unmapped-points file", [](ConsistentSoak& f) { f.files.unmapped = kUnmappedHeader; },
         "unmapped-points file: 0 passes"},
        {"a row never visited", [](ConsistentSoak& f) { f.files.listLines.push_back("     4  point four"); },
         "position 4 has no final outcome"},
        {"exit status 1 with every row done", [](ConsistentSoak& f) { f.files.runs[1].exitStatus = 1; },
         "the last run's exit status is 1 with every row done"},
        {"cancelled with no Stop sent", [](ConsistentSoak& f) { f.files.runs[0].stopped = false; },
         "run 1: cancelled, but no Stop was sent"},
        {"exit status 4 with no error box", [](ConsistentSoak& f) { f.files.runs[0].exitStatus = 4; },
         "run 1: exit status 4 without an error box"},
        {"memory that grows", [](ConsistentSoak& f) { f.samples.back().rssKiB = f.samples[99].rssKiB + 5 * 1024 + 1; },
         "run 1: resident memory grew by 5121 KiB from visit 100 to 300"},
        {"open files that grow",
         [](ConsistentSoak& f) {
             for (Sample& s : f.samples) s.fds = s.visits > 150 ? 10 : 9;
         },
         "run 1: open files grew from 9 to 10"},
        {"no run long enough to sample", [](ConsistentSoak& f) { f.samples.resize(50); }, "no run went past visit 100"},
    };
    for (const Case& c : cases) {
        ConsistentSoak soak;
        c.spoil(soak);
        const Verdict verdict = soak.check();
        EXPECT_THAT(verdict.problems, Contains(HasSubstr(c.problem))) << c.what;
    }
}

// One run of one pass over as many rows as `outcomes` has letters, each row
// mapped ('M') or failed in its solve ('F'), its records in agreement.
struct OnePassSoak : ConsistentSoak {
    explicit OnePassSoak(const std::string& outcomes) {
        files = SoakFiles();
        Invocation run;
        run.out = "TheSky object created. (TheSky)\r\nStart: 2026-12-16 03:00:00\r\n" + passHeader(1);
        files.unmapped = kUnmappedHeader + unmappedPass(1);
        files.journal = "Vantrel II run journal\nlist,/tmp/list.dat\nlines," + std::to_string(outcomes.size()) +
                        "\nbegan,2026-12-16 03:00:00\n";
        int count = 0;
        for (int position = 1; position <= static_cast<int>(outcomes.size()); ++position) {
            files.listLines.push_back("     " + std::to_string(position) + "  point");
            if (outcomes[static_cast<std::size_t>(position - 1)] == 'M') {
                run.out += mapped(position, position, ++count);
                files.csv += csvLine(position, position);
                files.journal += journalLine(1, position, "mapped", std::to_string(position));
            } else {
                run.out += solveFailed(position, position);
                run.err += "Could not insert WCS for Position #" + std::to_string(position) + kErrorEnd;
                files.unmapped += files.listLines.back() + "\r\n";
                files.journal += journalLine(1, position, "failed", std::to_string(position));
            }
        }
        run.out += "Mapping complete.\r\nEnd: 2026-12-16 03:30:00\r\n";
        const bool open = outcomes.find('F') != std::string::npos;
        run.exitStatus = open ? 1 : 0;
        if (!open) files.journal += "finished,2026-12-16 03:30:00\n";
        files.log = run.out.substr(run.out.find("\r\n") + 2);
        files.runs = {run};
    }
};

// A run whose mapping stops for good after a fault (an exposure never
// aborted, say) is found; failures that the run recovers from are not.
TEST(SoakCheck, ARunThatStopsMappingForGoodWithRowsOpenFails) {
    struct Case {
        std::string outcomes;
        bool found;
    };
    const std::string lost = "no point mapped from position ";
    for (const Case& c : {Case{std::string(30, 'M'), false}, Case{"M" + std::string(29, 'F'), true},
                          Case{"MM" + std::string(25, 'F'), true}, Case{"MMMMM" + std::string(24, 'F'), false},
                          Case{"M" + std::string(28, 'F') + "M", false},
                          Case{"M" + std::string(12, 'F') + "M" + std::string(12, 'F'), false}}) {
        SCOPED_TRACE(c.outcomes);
        const Verdict verdict = OnePassSoak(c.outcomes).check();
        if (c.found) {
            const std::string where = std::to_string(c.outcomes.find('F') + 1);
            EXPECT_THAT(verdict.problems, ElementsAre("run 1: " + lost + where + " in pass 1 on: its last " +
                                                      std::to_string(c.outcomes.size() - c.outcomes.find('F')) +
                                                      " visits failed, with rows still open"));
        } else {
            EXPECT_THAT(verdict.problems, IsEmpty());
        }
    }
}

TEST(SoakCheck, AFileOpenForAMomentIsNoLeak) {
    ConsistentSoak soak;
    for (Sample& s : soak.samples) s.fds = s.visits % 7 == 0 ? 11 : 9;
    EXPECT_THAT(soak.check().problems, IsEmpty());
}

TEST(SoakStatus, AVisitsOutcomeIsDecidedAsTheRunDecidesIt) {
    struct Case {
        std::string block;
        Outcome outcome;
    };
    const Case cases[] = {
        {visitStart(4) + "Slewing error: 17\r\n", Outcome::Failed},
        {visitStart(4) + " Slew failure", Outcome::Failed},
        {visitStart(4) + "  Img #9:\r\n  NORTH ANGLE ERROR - not mapped\r\n  TOO FEW STARS - not mapped\r\n",
         Outcome::NorthReject},
        {visitStart(4) + "  Img #9:\r\n  TOO MANY STARS - not mapped\r\n", Outcome::StarReject},
        {visitStart(4) + "  Img #9:\r\n Mapping failure  MAP ERROR - could not map\r\n", Outcome::Failed},
        {mapped(4, 9, 1) + "\r\nMapping cancelled.\r\n", Outcome::Mapped},
        {solveFailed(4, 9) + "\r\nMapping cancelled.\r\n", Outcome::Unsettled},
    };
    for (const Case& c : cases) {
        const StatusReading reading = readStatus(passHeader(2) + c.block);
        ASSERT_EQ(reading.visits.size(), 1u) << c.block;
        EXPECT_EQ(reading.visits[0].outcome, c.outcome) << c.block;
        EXPECT_EQ(reading.visits[0].pass, 2) << c.block;
        EXPECT_EQ(reading.visits[0].position, 4) << c.block;
    }
}

TEST(SoakStatus, AMappingThatCannotReadTheImageNumberAgainHasNoneInTheCsv) {
    const StatusReading reading = readStatus(
        visitStart(7) + "  Img #12:\r\n    31 stars\r\n Error getting image number  MAP ERROR - could not map\r\n");
    ASSERT_EQ(reading.visits.size(), 1u);
    EXPECT_TRUE(reading.visits[0].csvFailed);
    EXPECT_EQ(reading.visits[0].image, "12");
    EXPECT_EQ(reading.visits[0].csvImage, "");
    EXPECT_EQ(reading.visits[0].outcome, Outcome::Failed);
}

TEST(SoakStatus, AFailureWithoutALineBreakStillEndsItsVisit) {
    const StatusReading reading = readStatus(visitStart(1) + " Take Image failure" + mapped(2, 5, 1));
    ASSERT_EQ(reading.visits.size(), 2u);
    EXPECT_EQ(reading.visits[0].outcome, Outcome::Failed);
    EXPECT_EQ(reading.visits[1].outcome, Outcome::Mapped);
    EXPECT_EQ(reading.visits[1].image, "5");
    EXPECT_EQ(reading.errorMarks, 1);
}

}  // namespace
}  // namespace vantrel::soak
