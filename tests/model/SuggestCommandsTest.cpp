// Suggested points for the program's own model without the window: the
// request built from the store, the picks made the active list or saved, and
// what is said when there is nothing to suggest.
#include "model/SuggestCommands.h"

#include "limits/HorizonExport.h"
#include "model/LiveModel.h"
#include "points/PointFile.h"
#include "points/PointLine.h"
#include "points/PointListDialog.h"
#include "support/CoreFixture.h"
#include "support/ModelFiles.h"

#include <gmock/gmock.h>

namespace vantrel::test {
namespace {

using ::testing::ElementsAre;

class SuggestCommandsTest : public CoreFixture {
protected:
    // The limits are set from the settings dialog's field, as at the program's start.
    void SetUp() override { ctx.settingsDialog.txtMeridianClearance.set("8"); }
    void rememberAltitudes(std::string_view low, std::string_view high) {
        store.set("Corvane Vantrel II", kPointListSection, "txtLowALT", low);
        store.set("Corvane Vantrel II", kPointListSection, "txtHighALT", high);
    }
    void readModel(const MadeUpModel& m) {
        writeAll(modelPath, madeUpModelFile(m));
        live.refresh();
    }
    std::vector<std::string> activeLines() {
        std::vector<std::string> lines;
        for (int row = 0; row < ctx.myPoints.count; ++row) lines.push_back(ctx.myPoints[row].line);
        return lines;
    }

    std::string modelPath = data / "model.csv";
    model::LiveModel live{[this] { return modelPath; }, [] { return model::SiteFallback{}; }};
    TempDir out;
    const std::vector<model::SuggestedPoint> picks{{100, 30, false}, {250, 45, true}, {10, 70, false}};
};

// The generator's own range unless it would refuse it: then the default end.
TEST_F(SuggestCommandsTest, TheRememberedAltitudesBoundTheRequestUnlessTheGeneratorWouldRefuseThem) {
    struct Case {
        const char *low, *high;
        double wantLow, wantHigh;
    };
    const Case cases[] = {
        {nullptr, nullptr, 20, 85}, {"30", "70", 30, 70}, {"0", "70", 20, 70},  {"30", "95", 30, 85},
        {"60", "50", 60, 85},       {"abc", "", 20, 85},  {"1", "89", 1, 89},
    };
    readModel({.points = 30, .latitude = -33.5});
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.low ? c.low : "<none>") + " to " + (c.high ? c.high : "<none>"));
        if (c.low) rememberAltitudes(c.low, c.high);
        const model::SuggestRequest request = suggestRequestFor(ctx, live.analysis(), 7);
        EXPECT_EQ(request.count, 7);
        EXPECT_EQ(request.lowAltitude, c.wantLow);
        EXPECT_EQ(request.highAltitude, c.wantHigh);
        EXPECT_EQ(request.latitudeDeg, -33.5);
        EXPECT_FALSE(request.german) << "the made-up points name no pier side";
    }
}

TEST_F(SuggestCommandsTest, SuggestionsForTheFitKeepToTheRememberedAltitudes) {
    readModel({.points = 30});
    rememberAltitudes("40", "60");
    const std::vector<model::SuggestedPoint> points = suggestModelPoints(ctx, live, 6);
    ASSERT_EQ(points.size(), 6u);
    for (const model::SuggestedPoint& p : points) {
        EXPECT_GE(p.altitudeDeg, 40);
        EXPECT_LE(p.altitudeDeg, 60);
    }
    EXPECT_TRUE(modal.messages.empty());
}

TEST_F(SuggestCommandsTest, WithoutAFitOrRoomABoxSaysWhyAndNothingIsSuggested) {
    readModel({.points = 2});
    EXPECT_TRUE(suggestModelPoints(ctx, live, 5).empty());
    ASSERT_EQ(modal.messages.size(), 1u);
    EXPECT_THAT(modal.messages[0], ::testing::StartsWith("There is no fit to improve. 2 points are too few"));

    // A horizon above every altitude the generator would use.
    readModel({.points = 30});
    ASSERT_TRUE(ensureLimitsSet(ctx));
    for (auto& row : ctx.limits.limitPoints) row[HorizonProfile::Altitude] = 86;
    modal.messages.clear();
    EXPECT_TRUE(suggestModelPoints(ctx, live, 5).empty());
    ASSERT_EQ(modal.messages.size(), 1u);
    EXPECT_THAT(modal.messages[0], ::testing::StartsWith("No position between altitudes 20 and 85 passes"));
}

TEST_F(SuggestCommandsTest, UsedTheyBecomeTheActiveListNumberedOnFromItsHighest) {
    ASSERT_TRUE(usePointLines(ctx, {formatPointLine(41, 100, 30), formatPointLine(7, 120, 35)}));
    useSuggestedPoints(ctx, picks);
    EXPECT_THAT(activeLines(), ElementsAre(formatPointLine(42, 100, 30), formatPointLine(43, 250, 45),
                                           formatPointLine(44, 10, 70)));
    EXPECT_EQ(ctx.main.lblMsg.get(), "Using suggested points: 3 points.");
    EXPECT_TRUE(ctx.main.Command2.enabled.get());
    EXPECT_TRUE(modal.messages.empty());
}

// A run reads the list as it goes: it is not changed under it.
TEST_F(SuggestCommandsTest, WhileTheMountIsBusyTheListStays) {
    ASSERT_TRUE(usePointLines(ctx, {formatPointLine(1, 100, 30)}));
    ctx.state.busy = true;
    useSuggestedPoints(ctx, picks);
    EXPECT_THAT(activeLines(), ElementsAre(formatPointLine(1, 100, 30)));
    EXPECT_THAT(modal.messages, ElementsAre("The suggested points can be used once the mount is idle."));
}

TEST_F(SuggestCommandsTest, SavedTheyAreTheListUseThemWouldMakeAndReadBackSo) {
    ASSERT_TRUE(usePointLines(ctx, {formatPointLine(9, 100, 30)}));
    modal.fileChoices = {out / "next"};
    saveSuggestedPoints(ctx, picks);
    const std::string saved = readAll(out / "next.dat");
    EXPECT_EQ(saved, formatPointLine(10, 100, 30) + "\r\n" + formatPointLine(11, 250, 45) + "\r\n" +
                         formatPointLine(12, 10, 70) + "\r\n");
    ASSERT_EQ(readNamedPointFile(ctx, out / "next.dat"), 3);
    EXPECT_EQ(ctx.myPoints[2].line, formatPointLine(12, 10, 70));
}

}  // namespace
}  // namespace vantrel::test
