// The progress line and bar of the sky view, from a table and a progress
// set up by hand, at clock times chosen by the test.
#include "sky/RunSummary.h"

#include "points/PointLine.h"
#include "support/CoreFixture.h"

namespace vantrel::test {
namespace {

using namespace std::chrono_literals;
using S = PointState;

class RunSummaryTest : public CoreFixture {
protected:
    RunSummaryTest() { start = clock.time; }

    // Rows of the list with their states; `open` rows are still to be mapped.
    void list(const std::vector<std::pair<S, bool>>& rows) {
        for (std::size_t i = 0; i < rows.size(); ++i)
            ctx.points[static_cast<int>(i)] =
                PointRow{formatPointLine(static_cast<long>(i + 1), 100, 40), !rows[i].second, rows[i].first};
        for (std::size_t i = rows.size(); i < PointTable::kRows; ++i) ctx.points[static_cast<int>(i)].done = true;
        ctx.points.count = static_cast<int>(rows.size());
    }
    void running(int pass, int passes, int passRow, int visits, std::chrono::seconds lastVisitAfter) {
        RunProgress& p = ctx.state.progress;
        p.phase = RunPhase::Running;
        p.pass = pass;
        p.passes = passes;
        p.passRow = passRow;
        p.visits = visits;
        p.started = start;
        p.lastVisitEnded = start + lastVisitAfter;
    }
    RunSummary at(std::chrono::seconds sinceStart) { return summarizeRun(ctx, start + sinceStart); }

    std::chrono::system_clock::time_point start;
};

// Five rows: mapped, failed (open), waiting ahead (open), rejected for stars,
// skipped; rows 0 to 1 visited in pass 1 of 2.
TEST_F(RunSummaryTest, CountsStatesAndVisitsLeftInThisPassAndTheNext) {
    list({{S::Mapped, false}, {S::Failed, true}, {S::Waiting, true}, {S::RejectedStars, false}, {S::Skipped, false}});
    running(1, 2, 2, 2, 60s);

    RunSummary s = at(90s);
    EXPECT_EQ(s.inList, 5);
    EXPECT_EQ(s.mapped, 1);
    EXPECT_EQ(s.failed, 1);
    EXPECT_EQ(s.rejected, 1);
    EXPECT_EQ(s.skipped, 1);
    EXPECT_EQ(s.visitsLeft, 2) << "row 2 ahead, and the failed row 1 in pass 2";
    EXPECT_EQ(s.elapsed, 90s);
    // 30 s a visit, two visits left, 30 s of the current one already used.
    ASSERT_TRUE(s.left.has_value());
    EXPECT_EQ(*s.left, 30s);
    EXPECT_EQ(progressPercent(s), 50);
    EXPECT_EQ(progressLine(s),
              "Pass 1 of 2: 1 / 5 mapped, 1 failed, 1 rejected, 1 skipped. Elapsed 0:01:30, about 0:00:30 left.");

    // In the last pass the rows behind are not visited again.
    ctx.state.progress.passes = 1;
    s = at(90s);
    EXPECT_EQ(s.visitsLeft, 1);
    EXPECT_EQ(progressLine(s),
              "Pass 1 of 1: 1 / 5 mapped, 1 failed, 1 rejected, 1 skipped. Elapsed 0:01:30, about 0:00:00 left.");
}

TEST_F(RunSummaryTest, AVisitLongerThanTheAverageNeverEatsIntoTheVisitsAfterIt) {
    list({{S::Mapped, false}, {S::Waiting, true}, {S::Waiting, true}, {S::Waiting, true}});
    running(1, 1, 1, 1, 100s);
    EXPECT_EQ(*at(100s).left, 300s);
    EXPECT_EQ(*at(150s).left, 250s);
    EXPECT_EQ(*at(1000s).left, 200s);
}

TEST_F(RunSummaryTest, NoEstimateBeforeTheFirstVisitEndsAndPauseIsSaid) {
    list({{S::Waiting, true}, {S::Waiting, true}});
    running(1, 1, 0, 0, 0s);
    RunSummary s = at(3725s);
    EXPECT_FALSE(s.left.has_value());
    EXPECT_EQ(progressPercent(s), 0);
    EXPECT_EQ(progressLine(s),
              "Pass 1 of 1: 0 / 2 mapped, 0 failed, 0 rejected, 0 skipped. Elapsed 1:02:05, time left not known yet.");
    ctx.state.pauseRequested = true;
    EXPECT_EQ(progressLine(at(3725s)),
              "Pass 1 of 1: 0 / 2 mapped, 0 failed, 0 rejected, 0 skipped. Elapsed 1:02:05, time left not known "
              "yet. Paused.");
}

// Rows at azimuth 100 (mapped), 140 and 180 (open); the mount at the first,
// whose move was estimated at 20 s of the 100 s its visit took.
class RunSummaryMovesTest : public RunSummaryTest {
protected:
    RunSummaryMovesTest() {
        list({{S::Mapped, false}, {S::Waiting, true}, {S::Waiting, true}});
        ctx.points[1].line = formatPointLine(2, 140, 40);
        ctx.points[2].line = formatPointLine(3, 180, 40);
        running(1, 1, 1, 1, 100s);
        RunProgress& p = ctx.state.progress;
        p.placeKnown = true;
        p.lastAz = p.lastDomeAz = 100;
        p.lastAlt = 40;
        p.movesSeconds = 20;
    }
};

TEST_F(RunSummaryMovesTest, TimeLeftIsTheRestOfAVisitByTheAverageAndTheMovesByTheirEstimate) {
    // 80 s a visit besides its move; 10 s to 140 and 10 s on to 180 at 4 degrees a second.
    EXPECT_EQ(*at(100s).left, 2 * 80s + 20s);
    // A pass ordered 180 first: 20 s there, 10 s back to 140.
    ctx.state.progress.passOrder = {2, 1};
    ctx.state.progress.passRow = 0;
    EXPECT_EQ(*at(100s).left, 2 * 80s + 30s);
    EXPECT_EQ(at(100s).visitsLeft, 2);
    // Half way along that order only 140 is left.
    ctx.state.progress.passRow = 1;
    ctx.state.progress.lastAz = 180;
    EXPECT_EQ(at(100s).visitsLeft, 1);
    EXPECT_EQ(*at(100s).left, 80s + 10s);
}

// After a few visits the budget measures what the moves cost: here half the
// time, 200 s of 400 where 80 s were estimated, so the moves left take 2.5
// times their estimate and the rest of a visit is the other half, 50 s.
TEST_F(RunSummaryMovesTest, OnceAFewVisitsAreDoneTheMeasuredBudgetGivesTheTimeLeftAndTheLineItsShares) {
    RunProgress& p = ctx.state.progress;
    double now = 0;
    p.budget.start([&] { return now; });
    for (int visit = 0; visit < 4; ++visit) {
        p.budget.enter(TimePhase::Slew);
        now += 50;
        p.budget.enter(TimePhase::Exposure);
        now += 40;
        p.budget.enter(TimePhase::ReadOut);
        now += 10;
        p.budget.enter(TimePhase::Other);
        p.budget.visitEnded();
    }
    p.budget.stop();
    p.visits = 4;
    p.lastVisitEnded = start + 400s;
    p.movesSeconds = 80;
    const RunSummary s = at(400s);
    ASSERT_TRUE(s.left);
    EXPECT_EQ(*s.left, 2 * 50s + 50s);
    EXPECT_EQ(progressLine(s),
              "Pass 1 of 1: 1 / 3 mapped, 0 failed, 0 rejected, 0 skipped. Elapsed 0:06:40, about "
              "0:02:30 left. 100.0 s a point: slew 50 %, exposure 40 %, read-out 10 %.");
    // With fewer visits the estimate of the moves stands.
    p.visits = 2;
    p.lastVisitEnded = start + 200s;
    p.movesSeconds = 40;
    EXPECT_EQ(*at(200s).left, 2 * 80s + 20s);
}

struct Ended {
    RunPhase phase;
    const char* line;
    int percent;
};

class RunSummaryEndedTest : public RunSummaryTest, public ::testing::WithParamInterface<Ended> {};

// After the end the time stops at the end and no estimate is given.
TEST_P(RunSummaryEndedTest, SaysHowTheRunEnded) {
    list({{S::Mapped, false}, {S::Failed, true}, {S::Waiting, true}});
    running(1, 2, 2, 2, 60s);
    ctx.state.progress.phase = GetParam().phase;
    ctx.state.progress.ended = start + 75s;
    const RunSummary s = at(500s);
    EXPECT_EQ(progressLine(s), GetParam().line);
    EXPECT_FALSE(s.left.has_value());
    EXPECT_EQ(progressPercent(s), GetParam().percent);
}

INSTANTIATE_TEST_SUITE_P(
    Phases, RunSummaryEndedTest,
    ::testing::Values(
        Ended{RunPhase::Completed,
              "Complete after 2 passes: 1 / 3 mapped, 1 failed, 0 rejected, 0 skipped. Took 0:01:15.", 100},
        Ended{RunPhase::Cancelled,
              "Stopped in pass 1 of 2: 1 / 3 mapped, 1 failed, 0 rejected, 0 skipped. Ran 0:01:15.", 50},
        Ended{RunPhase::Abandoned,
              "Ended by an error in pass 1 of 2: 1 / 3 mapped, 1 failed, 0 rejected, 0 skipped. Ran 0:01:15.", 50}));

TEST_F(RunSummaryTest, BeforeAnyRunTheLineTellsTheList) {
    EXPECT_EQ(progressLine(at(0s)), "No point list.");
    list({{S::Waiting, true}});
    EXPECT_EQ(progressLine(at(0s)), "1 point in the list. No run yet.");
    list({{S::Waiting, true}, {S::Waiting, true}});
    const RunSummary s = at(0s);
    EXPECT_EQ(progressLine(s), "2 points in the list. No run yet.");
    EXPECT_EQ(progressPercent(s), 0);
}

// A resumed journal marks rows done before any run of this session: the
// line and the bar count them; a failed row is still open.
TEST_F(RunSummaryTest, BeforeARunTheRowsAResumedJournalGaveBackCount) {
    list({{S::Mapped, false}, {S::Failed, true}, {S::Skipped, false}, {S::Waiting, true}, {S::RejectedStars, false}});
    const RunSummary s = at(0s);
    EXPECT_EQ(progressLine(s),
              "3 of 5 points done by an earlier run: 1 / 5 mapped, 1 failed, 1 rejected, 1 skipped. "
              "GO goes on with the rest.");
    EXPECT_EQ(progressPercent(s), 60);
}

// Once the model file has a fit, the line ends with its RMS, in every phase;
// without one it is as it was.
TEST_F(RunSummaryTest, AModelFitAddsItsRms) {
    list({{S::Mapped, false}, {S::Waiting, true}});
    RunSummary idle = at(0s);
    idle.modelRms = 4.2149;
    EXPECT_EQ(progressLine(idle),
              "1 of 2 points done by an earlier run: 1 / 2 mapped, 0 failed, 0 rejected, 0 skipped. GO goes on with "
              "the rest. Model RMS 4.2\u2033.");
    running(1, 1, 1, 1, 60s);
    RunSummary s = at(90s);
    const std::string withoutFit = progressLine(s);
    s.modelRms = 12.96;
    EXPECT_EQ(progressLine(s), withoutFit + " Model RMS 13.0\u2033.");
}

TEST(DurationText, HoursMinutesSeconds) {
    EXPECT_EQ(durationText(0s), "0:00:00");
    EXPECT_EQ(durationText(59s), "0:00:59");
    EXPECT_EQ(durationText(3600s + 61s), "1:01:01");
    EXPECT_EQ(durationText(100h + 5s), "100:00:05");
    EXPECT_EQ(durationText(-5s), "0:00:00");
}

}  // namespace
}  // namespace vantrel::test
