// The time budget: its clock, its texts and journal line, and a run on the
// simulator whose phases are worked out by hand from its settings.
#include "state/TimeBudget.h"

#include "run/RunJournal.h"
#include "support/RunFixture.h"

#include <gmock/gmock.h>

namespace vantrel::test {
namespace {

TEST(TimeBudget, EachSecondGoesToThePhaseWaitedInAndScopesGiveBackTheirPhase) {
    double now = 100;
    TimeBudget budget;
    budget.start([&] { return now; });
    now += 1;  // other
    {
        PhaseScope slewing(budget, TimePhase::Slew);
        now += 8;
        {
            PhaseScope dome(budget, TimePhase::Dome);
            now += 2;
        }
        EXPECT_EQ(budget.phase(), TimePhase::Slew);
        now += 1;
    }
    {
        PhaseScope exposing(budget, TimePhase::Exposure);
        now += 10;
        budget.enter(TimePhase::ReadOut);
        now += 2;
        exposing.end();
        EXPECT_EQ(budget.phase(), TimePhase::Other);
        now += 0.5;
    }
    budget.visitEnded();
    budget.stop();
    now += 50;  // after the stop nothing counts
    const TimeTotals t = budget.totals();
    EXPECT_DOUBLE_EQ(t[TimePhase::Slew], 9);
    EXPECT_DOUBLE_EQ(t[TimePhase::Dome], 2);
    EXPECT_DOUBLE_EQ(t[TimePhase::Exposure], 10);
    EXPECT_DOUBLE_EQ(t[TimePhase::ReadOut], 2);
    EXPECT_DOUBLE_EQ(t[TimePhase::Other], 1.5);
    EXPECT_DOUBLE_EQ(t.total(), 24.5);
    EXPECT_EQ(t.visits, 1);
    // Marks outside a run count nothing.
    TimeBudget idle;
    { PhaseScope slewing(idle, TimePhase::Slew); }
    EXPECT_DOUBLE_EQ(idle.totals().total(), 0);
}

TEST(TimeBudget, TheLineTheSharesAndTheJournalLine) {
    TimeTotals t;
    t[TimePhase::Slew] = 812;
    t[TimePhase::Dome] = 95;
    t[TimePhase::Exposure] = 660;
    t[TimePhase::ReadOut] = 132;
    t[TimePhase::Solve] = 71;
    t[TimePhase::Other] = 12;
    t.visits = 68;
    EXPECT_EQ(budgetLine(t),
              "Time: slew 812 s, dome 95 s, settle 0 s, exposure 660 s, read-out 132 s, solve 71 s, "
              "other 12 s; 26.2 s a point.");
    EXPECT_EQ(budgetShares(t),
              "26.2 s a point: slew 46 %, exposure 37 %, read-out 7 %, dome 5 %, solve 4 %, other 1 %");
    EXPECT_EQ(budgetJournalLine(t), "time,812.000,95.000,0.000,660.000,132.000,71.000,12.000,68");
    const std::optional<TimeTotals> back = readBudgetJournalLine(budgetJournalLine(t));
    ASSERT_TRUE(back);
    EXPECT_EQ(back->seconds, t.seconds);
    EXPECT_EQ(back->visits, 68);

    EXPECT_EQ(budgetLine(TimeTotals{}),
              "Time: slew 0 s, dome 0 s, settle 0 s, exposure 0 s, read-out 0 s, solve 0 s, "
              "other 0 s; no point yet.");
    EXPECT_EQ(budgetShares(TimeTotals{}), "");
    for (const char* bad : {"time,1,2,3,4,5,6,7", "time,1,2,3,4,5,6,7,8,9", "time,1,2,x,4,5,6,7,8",
                            "time,1,2,-3,4,5,6,7,8", "2026-03-01 21:01:00,1,0,1,mapped,4", "time,1,2,3,4,5,6,7,"})
        EXPECT_FALSE(readBudgetJournalLine(bad)) << bad;
}

struct KnownTimings {
    const char* name;
    bool waitForDome;
    double slew, dome;
};

class TimeBudgetRun : public RunFixture, public ::testing::WithParamInterface<KnownTimings> {};

// Parked at 180/30; 200/30, 200/50 and 160/50 are 20, 20 and 40 degrees away
// at 4 degrees a second: 5 + 5 + 10 s of slewing. The dome turns 20, 0 and 40
// degrees at 2 a second from each slew's start: 10 - 5 + 0 + 20 - 10 s more.
// Each point: 5 s exposed, 2 s read out, 3 s settling, 4 s solving.
TEST_P(TimeBudgetRun, EachPhaseGetsTheTimeItsSettingsGive) {
    simSetting("slewRate", "4");
    simSetting("domeRate", "2");
    simSetting("readoutSeconds", "2");
    simSetting("solveSeconds", "4");
    restartSimulator();
    ctx.settings.waitForDome = GetParam().waitForDome;
    ctx.settings.parkWhenDone = false;
    ctx.main.exposure.set("5");
    ctx.settingsDialog.settleTime.set("3");
    points({{200, 30}, {200, 50}, {160, 50}});
    openObservatory();
    prepareRun(ctx);
    const double before = world().clock().seconds();
    ASSERT_EQ(runTargetLoop(ctx), RunOutcome::Completed);
    const double duration = world().clock().seconds() - before;
    ASSERT_EQ(ctx.state.mappedCount, 3) << ctx.main.statusPane.text() << ctx.main.errorsPane.text();

    const TimeTotals t = ctx.state.progress.budget.totals();
    // Each poll of a wait may pass its end by one step of the clock (0.1 s),
    // and a slew is waited for twice a point (the second a short one).
    const double slack = 0.65;
    EXPECT_NEAR(t[TimePhase::Slew], GetParam().slew, slack);
    EXPECT_NEAR(t[TimePhase::Dome], GetParam().dome, slack);
    EXPECT_NEAR(t[TimePhase::Settle], 9, slack);
    EXPECT_NEAR(t[TimePhase::Exposure], 15, slack);
    EXPECT_NEAR(t[TimePhase::ReadOut], 6, slack);
    EXPECT_NEAR(t[TimePhase::Solve], 12, slack);
    EXPECT_LT(t[TimePhase::Other], slack);
    EXPECT_NEAR(t.total(), duration, 1e-6);
    EXPECT_EQ(t.visits, 3);
}

INSTANTIATE_TEST_SUITE_P(Domes, TimeBudgetRun,
                         ::testing::Values(KnownTimings{"NoDomeWait", false, 20, 0},
                                           KnownTimings{"WaitForDome", true, 20, 15}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(TimeBudgetRun, TheRunsBudgetIsJournaled) {
    points({{200, 30}, {200, 50}});
    ctx.settings.parkWhenDone = false;
    const std::string listPath = data.path() + "/night.dat";
    bindJournal(ctx, listPath, 2);
    openObservatory();
    const std::string path = ctx.journal.path;
    prepareRun(ctx);
    ASSERT_EQ(runTargetLoop(ctx), RunOutcome::Completed);
    ASSERT_EQ(ctx.state.mappedCount, 2) << ctx.main.statusPane.text() << ctx.main.errorsPane.text();
    const JournalReading reading = readJournal(path, 2);
    ASSERT_EQ(reading.budgets.size(), 1u);
    EXPECT_EQ(reading.budgets[0].visits, 2);
    EXPECT_NEAR(reading.budgets[0].total(), ctx.state.progress.budget.totals().total(), 0.01);
    EXPECT_EQ(reading.entries.size(), 2u);
    EXPECT_EQ(reading.unreadable, 0);
}

}  // namespace
}  // namespace vantrel::test
