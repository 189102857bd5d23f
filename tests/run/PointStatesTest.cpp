// What a run records for the watchers of the point list: each row's state
// after its visit, the row in progress, the pass and the visits, and what a
// new list or a new run starts from.
#include "support/RunFixture.h"

#include "points/PointFile.h"
#include "sky/SkyPicture.h"

#include <optional>
#include <vector>

namespace vantrel::test {
namespace {

using S = PointState;

class PointStatesTest : public RunFixture {
protected:
    std::vector<PointState> states(int rows) const {
        std::vector<PointState> out;
        for (int row = 0; row < rows; ++row) out.push_back(ctx.points[row].state);
        return out;
    }
    // The caption shows the visit's point number ("Pt 4 - Vantrel II").
    bool visiting(int pointNumber) const {
        return ctx.main.caption.get() == "Pt " + std::to_string(pointNumber) + " - Vantrel II";
    }
    // Star and north angle checks that refuse every image while `on`.
    void refuseStars(bool on) {
        ctx.settings.checkMinStars = on;
        ctx.settings.minStars = 1000000;
    }
    void refuseNorthAngle(bool on) {
        ctx.settings.checkNorthAngle = on;
        ctx.settings.northAngle = world().config().northAngle + 180;
        ctx.settings.northAngleLimit = 10;
    }
};

// One pass over six rows with every outcome; Stop during the last visit
// leaves that row waiting.
TEST_F(PointStatesTest, EveryOutcomeOfAVisitGivesItsState) {
    useFaults("Telescope.SlewError@3=5");
    points({{150, 50}, {200, 5}, {120, 45}, {130, 40}, {240, 55}, {170, 70}});
    ctx.limits.limitPoints[200][HorizonProfile::Altitude] = 10;
    std::vector<int> rowsInProgress;
    std::optional<std::vector<SkyPoint>> pictureDuringRow3;
    atEvents = [&] {
        refuseStars(visiting(4));
        refuseNorthAngle(visiting(5));
        if (ctx.state.progress.currentRow >= 0 &&
            (rowsInProgress.empty() || rowsInProgress.back() != ctx.state.progress.currentRow))
            rowsInProgress.push_back(ctx.state.progress.currentRow);
        if (visiting(3) && !pictureDuringRow3) pictureDuringRow3 = skyPoints(ctx);
    };
    atWait = [&] {
        if (visiting(6)) ctx.state.cancelRequested = true;
    };

    EXPECT_EQ(goClicked(ctx), RunOutcome::Cancelled);

    EXPECT_EQ(states(6),
              (std::vector<S>{S::Mapped, S::Skipped, S::Failed, S::RejectedStars, S::RejectedNorthAngle, S::Waiting}));
    // The done flags the states stand beside: stars are not retried, north angle and failures are.
    std::vector<bool> done;
    for (int row = 0; row < 6; ++row) done.push_back(ctx.points[row].done);
    EXPECT_EQ(done, (std::vector<bool>{true, true, false, true, false, false}));

    EXPECT_EQ(rowsInProgress, (std::vector<int>{0, 1, 2, 3, 4, 5}));
    ASSERT_TRUE(pictureDuringRow3.has_value());
    std::vector<int> highlighted;
    for (const SkyPoint& p : *pictureDuringRow3)
        if (p.inProgress) highlighted.push_back(p.row);
    EXPECT_EQ(highlighted, std::vector<int>{2});

    const RunProgress& progress = ctx.state.progress;
    EXPECT_EQ(progress.phase, RunPhase::Cancelled);
    EXPECT_EQ(progress.currentRow, -1);
    EXPECT_EQ(progress.pass, 1);
    EXPECT_EQ(progress.visits, 5) << "the visit cut short by Stop is not counted";
    EXPECT_EQ(progress.ended, clock.time);
    const std::vector<SkyPoint> after = skyPoints(ctx);
    EXPECT_TRUE(std::none_of(after.begin(), after.end(), [](const SkyPoint& p) { return p.inProgress; }));
}

TEST_F(PointStatesTest, LaterPassesRevisitOnlyOpenRowsAndReplaceTheirStates) {
    ctx.settingsDialog.passes.set("2");
    useFaults("Telescope.SlewError@3=5");
    points({{150, 50}, {120, 45}, {240, 55}});
    std::optional<std::vector<PointState>> afterPass1;
    std::optional<int> visitsAfterPass1;
    atEvents = [&] {
        refuseNorthAngle(ctx.state.progress.pass == 1 && visiting(3));
        if (ctx.state.progress.pass == 2 && !afterPass1) {
            afterPass1 = states(3);
            visitsAfterPass1 = ctx.state.progress.visits;
        }
    };

    EXPECT_EQ(goClicked(ctx), RunOutcome::Completed);

    ASSERT_TRUE(afterPass1.has_value());
    EXPECT_EQ(*afterPass1, (std::vector<S>{S::Mapped, S::Failed, S::RejectedNorthAngle}));
    EXPECT_EQ(*visitsAfterPass1, 3);
    EXPECT_EQ(states(3), (std::vector<S>{S::Mapped, S::Mapped, S::Mapped}));
    EXPECT_EQ(ctx.state.progress.visits, 5);
    EXPECT_EQ(ctx.state.progress.phase, RunPhase::Completed);
    EXPECT_EQ(ctx.state.progress.pass, 2);
}

// A new run shows open rows as waiting again; what earlier runs settled stays.
TEST_F(PointStatesTest, ANewRunStartsOpenRowsWaitingAndKeepsSettledOnes) {
    useFaults("Telescope.SlewError@1=5");
    points({{150, 50}, {200, 5}, {120, 45}});
    ctx.limits.limitPoints[200][HorizonProfile::Altitude] = 10;
    EXPECT_EQ(goClicked(ctx), RunOutcome::Completed);
    ASSERT_EQ(states(3), (std::vector<S>{S::Failed, S::Skipped, S::Mapped}));

    std::optional<std::vector<PointState>> atStart;
    atEvents = [&] {
        if (!atStart && ctx.state.progress.phase == RunPhase::Running) atStart = states(3);
    };
    ctx.main.go.enabled.set(true);
    EXPECT_EQ(goClicked(ctx), RunOutcome::Completed);

    ASSERT_TRUE(atStart.has_value());
    EXPECT_EQ(*atStart, (std::vector<S>{S::Waiting, S::Skipped, S::Mapped}));
    EXPECT_EQ(states(3), (std::vector<S>{S::Mapped, S::Skipped, S::Mapped}));
    EXPECT_EQ(ctx.state.progress.visits, 1);
}

// The list's watchers are told when a list is loaded or made, and every row
// starts waiting.
TEST_F(PointStatesTest, LoadingAListPublishesItsRowsAllWaiting) {
    points({{150, 50}, {120, 45}});
    ctx.points[0].state = S::Mapped;
    ctx.state.progress.phase = RunPhase::Completed;
    ctx.state.progress.visits = 2;
    const std::string path = data / "list.dat";
    writeAll(path, formatPointLine(1, 10, 20) + "\r\n" + formatPointLine(2, 30, 40) + "\r\n" +
                       formatPointLine(3, 50, 60) + "\r\n");
    int told = 0;
    const Listeners::Id id = ctx.points.changed.add([&] { ++told; });
    modal.fileChoices.push_back(path);

    ASSERT_EQ(readPointFile(ctx), 3);

    EXPECT_EQ(told, 1);
    EXPECT_EQ(ctx.points.count, 3);
    EXPECT_EQ(states(3), (std::vector<S>(3, S::Waiting)));
    EXPECT_EQ(ctx.state.progress.phase, RunPhase::Idle) << "the last run was about the old list";
    EXPECT_EQ(ctx.state.progress.visits, 0);
    ctx.points.changed.remove(id);
}

TEST_F(PointStatesTest, AFileThatFailsAfterTheRowsWereClearedPublishesWhatWasRead) {
    points({{150, 50}, {120, 45}, {240, 55}});
    modal.fileChoices.push_back(data / "missing.dat");
    EXPECT_FALSE(readPointFile(ctx).has_value());
    EXPECT_EQ(ctx.points.count, 0);
    EXPECT_TRUE(skyPoints(ctx).empty());
}

TEST_F(PointStatesTest, ACancelledOpenDialogLeavesTheListAsItWas) {
    points({{150, 50}, {120, 45}});
    modal.fileChoices.push_back(std::nullopt);
    EXPECT_FALSE(readPointFile(ctx).has_value());
    EXPECT_EQ(ctx.points.count, 2);
}

}  // namespace
}  // namespace vantrel::test
