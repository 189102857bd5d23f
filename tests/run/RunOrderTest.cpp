// A mapping run with the shortest visiting order and a settling time after a
// pier flip, on the simulated observatory.
#include "support/RunFixture.h"

#include "config/RunOrderSettings.h"
#include "run/VisitOrder.h"

#include <gmock/gmock.h>

#include <algorithm>
#include <regex>
#include <vector>

namespace vantrel::test {
namespace {

class RunOrderTest : public RunFixture {
protected:
    RunOrderTest() {
        timerListener = ctx.main.settleTimer.enabled.listen([this] {
            if (ctx.main.settleTimer.enabled.get()) intervals.push_back(ctx.main.settleTimer.interval.get());
        });
        messageListener = ctx.main.messageLine.listen([this] { messages.push_back(ctx.main.messageLine.get()); });
    }
    ~RunOrderTest() override {
        ctx.main.settleTimer.enabled.unlisten(timerListener);
        ctx.main.messageLine.unlisten(messageListener);
    }

    void runOrder(bool shortest, int flipSettle) { saveRunOrder(store, RunOrderSettings{shortest, flipSettle}); }
    void mount(const std::string& type) {
        simSetting("mountType", type);
        restartSimulator();
    }
    // The position numbers in the order the status pane shows their visits.
    std::vector<int> visited() const {
        std::vector<int> numbers;
        const std::string text = ctx.main.statusPane.text();
        static const std::regex position("Position #([0-9]+): ");
        for (auto it = std::sregex_iterator(text.begin(), text.end(), position); it != std::sregex_iterator(); ++it)
            numbers.push_back(std::stoi((*it)[1]));
        return numbers;
    }
    // The first field of each CSV line, in file order.
    std::vector<int> csvNumbers() {
        std::vector<int> numbers;
        static const std::regex line("(^|\r\n)([0-9]+),");
        const std::string text = file("vantrel2.csv");
        for (auto it = std::sregex_iterator(text.begin(), text.end(), line); it != std::sregex_iterator(); ++it)
            numbers.push_back(std::stoi((*it)[2]));
        return numbers;
    }

    std::vector<int> intervals;
    std::vector<std::string> messages;
    Listeners::Id timerListener = 0, messageListener = 0;
};

TEST_F(RunOrderTest, ShortestOrderSweepsFromTheParkedMountKeepingTheListsNumbers) {
    runOrder(true, 0);
    points({{100, 45}, {160, 45}, {130, 45}, {70, 45}});
    ASSERT_EQ(goClicked(ctx), RunOutcome::Completed);
    EXPECT_EQ(ctx.state.mappedCount, 4);
    EXPECT_EQ(visited(), (std::vector<int>{2, 3, 1, 4}));
    EXPECT_EQ(csvNumbers(), (std::vector<int>{2, 3, 1, 4}));
    // Each row's own line and number in its status line.
    EXPECT_THAT(ctx.main.statusPane.text(), ::testing::HasSubstr("Position #3: Az=130  Alt=45"));
}

TEST_F(RunOrderTest, ListOrderWhenTheOptionIsOff) {
    runOrder(false, 0);
    points({{100, 45}, {160, 45}, {130, 45}, {70, 45}});
    ASSERT_EQ(goClicked(ctx), RunOutcome::Completed);
    EXPECT_EQ(visited(), (std::vector<int>{1, 2, 3, 4}));
}

TEST_F(RunOrderTest, GermanMountFlipsOnceAndTheNextPassVisitsOnlyTheOpenRows) {
    mount("gem");
    runOrder(true, 0);
    ctx.settingsDialog.passes.set("2");
    points({{150, 45}, {210, 45}, {160, 45}, {200, 45}});
    // The first visit of row 3 (azimuth 160) fails its slew and stays open.
    useFaults("Telescope.SlewError@5=5");
    ASSERT_EQ(goClicked(ctx), RunOutcome::Completed);
    EXPECT_EQ(visited(), (std::vector<int>{4, 2, 3, 1, 3}));
    EXPECT_EQ(ctx.state.mappedCount, 4);
}

// The informative order weighs each open row by the seconds its visit
// costs: the estimated move and, once a visit has ended, the rest of a visit
// as measured (settling, exposure, read-out, solving), not the exposure alone.
TEST_F(RunOrderTest, InformativeChoicesCostTheirMoveAndTheRestOfAVisitAsMeasured) {
    saveRunOrder(store, RunOrderSettings{false, 0, true, 0});
    simSetting("readoutSeconds", "4");
    restartSimulator();
    ctx.main.exposure.set("3");
    std::vector<std::vector<RowChoice>> asked;
    std::vector<double> rests;
    ctx.modelProbe.mostInformative = [&](const std::vector<RowChoice>& choices) -> std::size_t {
        asked.push_back(choices);
        const RunProgress& p = ctx.state.progress;
        MountPlace here{{p.lastAz, p.lastAlt}, p.lastDomeAz};
        rests.push_back(choices.back().moveSeconds -
                        moveSeconds(p.rates, here, {choices.back().azDeg, choices.back().altDeg}));
        return choices.size() - 1;
    };
    points({{100, 45}, {160, 45}, {130, 45}});
    ASSERT_EQ(goClicked(ctx), RunOutcome::Completed);
    ASSERT_EQ(asked.size(), 3u);
    std::vector<int> chosen;
    for (const auto& choices : asked) chosen.push_back(choices.back().row + 1);
    EXPECT_EQ(visited(), chosen) << "each visit the row the model chose";
    EXPECT_DOUBLE_EQ(rests[0], 3) << "before any visit: the exposure";
    EXPECT_GE(rests[1], 3 + 4) << "the exposure and its read-out at least";
}

struct FlipSettleCase {
    const char* name;
    const char* mountType;
    int flipSettle;
    std::vector<std::pair<double, double>> list;
    // One expected wait per visited point, in milliseconds, while flipSettle is in seconds.
    std::vector<int> intervalsMs;
};

class RunFlipSettle : public RunOrderTest, public ::testing::WithParamInterface<FlipSettleCase> {};

// Parked at azimuth 180 a German mount stands on the west side.
TEST_P(RunFlipSettle, FlipSettlingOnlyOnTheFirstPointAfterTheFlip) {
    const FlipSettleCase& c = GetParam();
    mount(c.mountType);
    runOrder(false, c.flipSettle);
    ctx.settingsDialog.settleTime.set("5");
    points(c.list);
    ASSERT_EQ(goClicked(ctx), RunOutcome::Completed);
    EXPECT_EQ(ctx.state.mappedCount, static_cast<int>(c.list.size()));
    EXPECT_EQ(intervals, c.intervalsMs);
    const std::string flipMessage =
        "Waiting " + std::to_string(c.flipSettle) + " seconds for mount to settle after a pier flip.";
    const bool flipWait = std::count(c.intervalsMs.begin(), c.intervalsMs.end(), c.flipSettle * 1000) > 0;
    EXPECT_EQ(std::count(messages.begin(), messages.end(), flipMessage) > 0, flipWait);
}

INSTANTIATE_TEST_SUITE_P(
    RunOrder, RunFlipSettle,
    ::testing::Values(
        FlipSettleCase{
            "FlipMidList", "gem", 30, {{200, 45}, {210, 45}, {160, 45}, {150, 45}}, {5000, 5000, 30000, 5000}},
        FlipSettleCase{"FlipOnTheFirstSlewAndBack", "gem", 30, {{160, 45}, {150, 45}, {200, 45}}, {30000, 5000, 30000}},
        FlipSettleCase{"NoFlipSettleTimeSet", "gem", 0, {{200, 45}, {160, 45}}, {5000, 5000}},
        FlipSettleCase{"ForkMountNeverFlips", "fork", 30, {{200, 45}, {160, 45}}, {5000, 5000}}),
    [](const ::testing::TestParamInfo<FlipSettleCase>& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace vantrel::test
