// Suggested points for the program's own model without the window: the
// request built from the store, the picks made the active list or saved, and
// what is said when there is nothing to suggest.
#include "model/SuggestCommands.h"

#include "limits/HorizonExport.h"
#include "model/LiveModel.h"
#include "points/PointFile.h"
#include "points/PointLine.h"
#include "points/PointListDialogCommands.h"
#include "support/CoreFixture.h"
#include "support/ModelFiles.h"
#include "support/Predicted.h"

#include <gmock/gmock.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <regex>

namespace vantrel::test {
namespace {

using ::testing::ElementsAre;

class SuggestCommandsTest : public CoreFixture {
protected:
    // The limits are set from the settings dialog's field, as at the program's start.
    void SetUp() override { ctx.settingsDialog.meridianClearance.set("8"); }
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
        for (int row = 0; row < ctx.points.count; ++row) lines.push_back(ctx.points[row].line);
        return lines;
    }

    std::string modelPath = data / "model.csv";
    model::LiveModel live{[this] { return modelPath; }, [] { return model::SiteFallback{}; }};
    TempDir out;
    const std::vector<std::string> picks{formatPointLine(42, 100, 30), formatPointLine(43, 250, 45)};
};

// The generator's own range unless it would refuse it: then the default end.
TEST_F(SuggestCommandsTest, TheRememberedAltitudesBoundTheRequestUnlessTheGeneratorWouldRefuseThem) {
    struct Case {
        const char *low, *high;
        double wantLow, wantHigh;
    };
    const Case cases[] = {
        {nullptr, nullptr, 20, 85}, {"30", "70", 30, 70}, {"0", "70", 20, 70}, {"30", "95", 30, 85},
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
    modal.numberChoices = {6, 2, std::nullopt};
    const std::optional<SuggestedList> asked = suggestModelPoints(ctx, live);
    ASSERT_EQ(modal.numberRequests.size(), 1u);
    const NumberRequest& question = modal.numberRequests[0];
    EXPECT_EQ(question.question, "How many points should be suggested?");
    EXPECT_EQ(question.initial, 12);
    EXPECT_EQ(question.lowest, 1);
    EXPECT_EQ(question.highest, 500);
    ASSERT_TRUE(asked.has_value());
    const SuggestedList& list = *asked;
    ASSERT_EQ(list.points.size(), 6u);
    for (const model::SuggestedPoint& p : list.points) {
        EXPECT_GE(p.altitudeDeg, 40);
        EXPECT_LE(p.altitudeDeg, 60);
    }
    EXPECT_EQ(list.lines, model::suggestedPointLines(list.points, 1)) << "numbered from 1 without an active list";
    EXPECT_TRUE(modal.messages.empty());

    ASSERT_TRUE(usePointLines(ctx, {formatPointLine(41, 100, 30), formatPointLine(7, 120, 35)}));
    const std::optional<SuggestedList> after = suggestModelPoints(ctx, live);
    ASSERT_TRUE(after.has_value());
    ASSERT_EQ(after->lines.size(), 2u);
    EXPECT_EQ(pointNumberOfLine(after->lines[0]), 42) << "on from the active list's highest";
    EXPECT_EQ(pointNumberOfLine(after->lines[1]), 43);

    EXPECT_FALSE(suggestModelPoints(ctx, live).has_value()) << "cancelled";
    EXPECT_TRUE(modal.messages.empty());
}

TEST_F(SuggestCommandsTest, WithoutAFitOrRoomABoxSaysWhyAndNothingIsSuggested) {
    readModel({.points = 2});
    modal.numberChoices = {5};
    EXPECT_TRUE(suggestModelPoints(ctx, live)->lines.empty());
    ASSERT_EQ(modal.messages.size(), 1u);
    EXPECT_THAT(modal.messages[0], ::testing::StartsWith("There is no fit to improve. 2 points are too few"));
    EXPECT_TRUE(modal.numberRequests.empty()) << "nothing asked without a fit";

    // A horizon above every altitude the generator would use.
    readModel({.points = 30});
    ASSERT_TRUE(ensureLimitsSet(ctx));
    for (auto& row : ctx.limits.limitPoints) row[HorizonProfile::Altitude] = 86;
    modal.messages.clear();
    EXPECT_TRUE(suggestModelPoints(ctx, live)->lines.empty());
    ASSERT_EQ(modal.messages.size(), 1u);
    EXPECT_THAT(modal.messages[0], ::testing::StartsWith("No position between altitudes 20 and 85 passes"));
}

TEST_F(SuggestCommandsTest, UsedTheyBecomeTheActiveList) {
    ASSERT_TRUE(usePointLines(ctx, {formatPointLine(41, 100, 30), formatPointLine(7, 120, 35)}));
    useSuggestedPoints(ctx, picks);
    EXPECT_EQ(activeLines(), picks);
    EXPECT_EQ(ctx.main.messageLine.get(), "Using suggested points: 2 points.");
    EXPECT_TRUE(ctx.main.go.enabled.get());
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

TEST_F(SuggestCommandsTest, SavedTheyReadBackAsTheSameList) {
    modal.fileChoices = {out / "next"};
    saveSuggestedPoints(ctx, picks);
    EXPECT_EQ(readAll(out / "next.dat"), picks[0] + "\r\n" + picks[1] + "\r\n");
    ASSERT_EQ(readNamedPointFile(ctx, out / "next.dat"), 2);
    EXPECT_EQ(activeLines(), picks);

    modal.fileChoices = {out / "no/such/folder/next.dat"};
    saveSuggestedPoints(ctx, picks);
    EXPECT_THAT(modal.messages, ElementsAre("The list of suggested points could not be saved to " + out.path() +
                                            "/no/such/folder/next.dat."));
}

// What the window says of the suggestions: the largest sigma predicted with
// them and without, at the noise --predict takes.
class SuggestionPredictionTest : public SuggestCommandsTest {
protected:
    SuggestionPredictionTest() {
        // The backend's model file, where --predict finds the site and the noise.
        modelPath = data / "Vantrel/Simulator/model.csv";
        std::filesystem::create_directories(data / "Vantrel/Simulator");
    }
    static double largestOf(const model::ModelFit& fit) {
        double largest = 0;
        for (const model::TermEstimate& t : fit.terms) largest = std::max(largest, t.sigma);
        return largest;
    }
};

TEST_F(SuggestionPredictionTest, WithThemItIsWhatPredictSaysOfEveryPointAndNowWhatTheFitSays) {
    constexpr int kRecorded = 30;
    readModel({.points = kRecorded});
    modal.numberChoices = {8};
    const std::optional<SuggestedList> list = suggestModelPoints(ctx, live);
    ASSERT_TRUE(list.has_value());
    ASSERT_EQ(list->points.size(), 8u);
    std::smatch m;
    ASSERT_TRUE(std::regex_match(list->prediction, m,
                                 std::regex("With the 8 suggested points: largest sigma ([0-9]+\\.[0-9]{2})\u2033 "
                                            "\\(now ([0-9]+\\.[0-9]{2})\u2033\\)")))
        << list->prediction;

    // Now: the fit's sigmas scale the same covariance by the scatter over
    // its 2n - m equations, the prediction by the RMS over 2n (sqrt 2 the
    // RMS over both axes).
    const model::ModelFit& fit = live.analysis().fit;
    ASSERT_EQ(fit.used, kRecorded);
    const double equations = 2.0 * kRecorded, terms = static_cast<double>(fit.terms.size());
    EXPECT_NEAR(std::stod(m[2]), largestOf(fit) * std::sqrt((equations - terms) / equations), 0.006);

    // With them: --predict of a list of the recorded positions and the
    // suggested ones, for the fit's terms at the fit's noise.
    std::vector<std::string> all;
    for (int i = 0; i < kRecorded; ++i) {
        const auto [az, alt] = madeUpPlace(i);
        all.push_back(formatPointLine(i + 1, az, alt));
    }
    all.insert(all.end(), list->lines.begin(), list->lines.end());
    ModelRequest request;
    for (const model::TermEstimate& t : fit.terms)
        request.terms += std::string(request.terms.empty() ? "" : ",") + model::termName(t.term);
    char noise[32];
    std::snprintf(noise, sizeof noise, "%.12f", fit.rmsAfter / std::sqrt(2.0));
    request.noise = noise;
    const Predicted predicted = predictLines(config.path(), data / "all.dat", all, request);
    ASSERT_EQ(predicted.status, 0) << predicted.err;
    EXPECT_EQ(m[1].str(), predicted.largest);
    EXPECT_LT(std::stod(m[1]), std::stod(m[2]));
}

TEST_F(SuggestionPredictionTest, OneSuggestionIsOnePointAndNoneSaysNothing) {
    readModel({.points = 30});
    const model::SuggestRequest request = suggestRequestFor(ctx, live.analysis(), 1);
    EXPECT_THAT(
        suggestionPredictionText(live.analysis(), {{200, 40, false}}, request, 3),
        ::testing::MatchesRegex("With the 1 suggested point: largest sigma [0-9.]+\u2033 \\(now [0-9.]+\u2033\\)"));
    EXPECT_EQ(suggestionPredictionText(live.analysis(), {}, request, 3), "");
}

}  // namespace
}  // namespace vantrel::test
