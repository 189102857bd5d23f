// The pointing-model window's commands without the window: the View menu
// item, the store and the window kept in step, the report and TPOINT files
// its buttons write, putting the model in use and stopping, the pointing
// check, and following the last check kept in the backend's folder.
#include "model/ModelWindowCommands.h"

#include "app/ModelCommands.h"
#include "config/StoreKeys.h"
#include "model/LiveModel.h"
#include "support/CoreFixture.h"
#include "support/ModelFiles.h"
#include "support/SimRunFixture.h"

#include <gmock/gmock.h>

#include <filesystem>
#include <sstream>

namespace vantrel::test {
namespace {

class ModelWindowCommandsTest : public CoreFixture {
protected:
    std::string stored(const char* key) { return store.get(kApplication, "ModelView", key, "<absent>"); }

    std::string modelPath = data / "model.csv";
    model::LiveModel live{[this] { return modelPath; }, [] { return model::SiteFallback{}; }};
    TempDir out;
};

TEST_F(ModelWindowCommandsTest, TheMenuItemTheStoreAndTheWindowAgree) {
    restoreModelWindow(ctx);
    EXPECT_TRUE(windows.calls.empty());

    toggleModelWindow(ctx);
    EXPECT_TRUE(ctx.main.view_model.checked.get());
    EXPECT_EQ(stored("windowOpen"), "1");
    toggleModelWindow(ctx);
    EXPECT_FALSE(ctx.main.view_model.checked.get());
    EXPECT_EQ(stored("windowOpen"), "0");
    EXPECT_EQ(windows.calls, (std::vector<std::string>{"show ModelView", "close ModelView"}));

    // Closed by its own button while open; shown again at the next start.
    toggleModelWindow(ctx);
    modelWindowClosed(ctx);
    EXPECT_EQ(stored("windowOpen"), "0");
    toggleModelWindow(ctx);
    ctx.main.view_model.checked.set(false);
    windows.calls.clear();
    restoreModelWindow(ctx);
    EXPECT_EQ(windows.calls, std::vector<std::string>{"show ModelView"});
    EXPECT_TRUE(ctx.main.view_model.checked.get());
    // The sky view's keys are its own.
    EXPECT_EQ(store.get(kApplication, "View", "skyViewOpen", "<absent>"), "<absent>");
}

TEST_F(ModelWindowCommandsTest, TheReportIsTheCommandLinesReport) {
    writeAll(modelPath, madeUpModelFile({.points = 30, .wild = 4}));
    live.refresh();
    modal.fileChoices = {out / "report"};
    saveModelReport(ctx, live);

    std::ostringstream report, err;
    ModelRequest request;
    request.modelFile = modelPath;
    ASSERT_EQ(analyseCommand(config.path(), request, report, err), 0) << err.str();
    EXPECT_EQ(readAll(out / "report.txt"), report.str());
    EXPECT_TRUE(modal.messages.empty());
}

TEST_F(ModelWindowCommandsTest, TheExportIsTheCommandLinesExport) {
    writeAll(modelPath, madeUpModelFile({.points = 30}));
    live.refresh();
    modal.fileChoices = {out / "mine.dat"};
    exportModelTpoint(ctx, live);

    std::ostringstream err;
    ModelRequest request;
    request.modelFile = modelPath;
    request.exportFile = out / "theirs.dat";
    ASSERT_EQ(exportTpointCommand(config.path(), request, err), 0) << err.str();
    EXPECT_EQ(readAll(out / "mine.dat"), readAll(out / "theirs.dat"));
}

struct Refusal {
    const char* name;
    int points;  // 0: no model file
    void (*press)(Context&, const model::LiveModel&);
    const char* says;
};
void PrintTo(const Refusal& r, std::ostream* os) { *os << r.name; }

class ModelWindowRefusalTest : public ModelWindowCommandsTest, public ::testing::WithParamInterface<Refusal> {};

// Without a fit (or points) the buttons ask for no file and say why.
TEST_P(ModelWindowRefusalTest, SaysWhyAndAsksForNoFile) {
    const Refusal& r = GetParam();
    if (r.points > 0) writeAll(modelPath, madeUpModelFile({.points = r.points}));
    live.refresh();
    r.press(ctx, live);
    EXPECT_TRUE(modal.fileRequests.empty());
    ASSERT_EQ(modal.messages.size(), 1u);
    EXPECT_THAT(modal.messages[0], ::testing::StartsWith(r.says));
    EXPECT_THAT(modal.messages[0], ::testing::HasSubstr(live.problem()));
}

INSTANTIATE_TEST_SUITE_P(
    ModelWindow, ModelWindowRefusalTest,
    ::testing::Values(Refusal{"ReportWithoutAFile", 0, saveModelReport, "There is no fit to report."},
                      Refusal{"ReportWithTooFewPoints", 2, saveModelReport, "There is no fit to report."},
                      Refusal{"ExportWithoutAFile", 0, exportModelTpoint, "There are no points to export."}),
    [](const ::testing::TestParamInfo<Refusal>& info) { return std::string(info.param.name); });

// ---------------------------------------------------------------- use for pointing

struct UseCase {
    const char* name;
    void (*press)(Context&);
    bool busy;
    const char* answer;  // of the pointing seam
    int uses, stops;     // calls expected
    std::vector<std::string> messages;
};
void PrintTo(const UseCase& c, std::ostream* os) { *os << c.name; }

class UseForPointingTest : public CoreFixture, public ::testing::WithParamInterface<UseCase> {};

TEST_P(UseForPointingTest, AsksTheSeamOnlyWhileIdleAndShowsWhyNot) {
    const UseCase& c = GetParam();
    int uses = 0, stops = 0;
    ctx.pointing.use = [&] { return ++uses, std::string(c.answer); };
    ctx.pointing.stopUsing = [&] { return ++stops, std::string(c.answer); };
    ctx.state.busy = c.busy;
    c.press(ctx);
    EXPECT_EQ(uses, c.uses);
    EXPECT_EQ(stops, c.stops);
    EXPECT_EQ(modal.messages, c.messages);
}

const std::string kIdleOnly = "The model can be put in use or stopped once the mount is idle.";

INSTANTIATE_TEST_SUITE_P(
    ModelWindow, UseForPointingTest,
    ::testing::Values(
        UseCase{"Use", useModelForPointing, false, "", 1, 0, {}},
        UseCase{"UseRefused", useModelForPointing, false, "Not with this mount.", 1, 0, {"Not with this mount."}},
        UseCase{"UseWhileBusy", useModelForPointing, true, "", 0, 0, {kIdleOnly}},
        UseCase{"StopUsing", stopUsingModelForPointing, false, "", 0, 1, {}},
        UseCase{"StopUsingFailed", stopUsingModelForPointing, false, "Cannot remove it.", 0, 1, {"Cannot remove it."}},
        UseCase{"StopUsingWhileBusy", stopUsingModelForPointing, true, "", 0, 0, {kIdleOnly}}),
    [](const ::testing::TestParamInfo<UseCase>& info) { return std::string(info.param.name); });

// With the program's own pointing seam: the fit of the simulator's model file
// goes in use and out again; an INDI mount that syncs at every point refuses.
TEST_F(ModelWindowCommandsTest, TheFitOfTheBackendsModelFileGoesInUseAndOut) {
    installPointingModel(ctx);
    std::filesystem::create_directories(data / "Vantrel/Simulator");
    writeAll(data / "Vantrel/Simulator/model.csv", madeUpModelFile({.points = 40}));
    EXPECT_EQ(figuresInUse(ctx), std::nullopt);

    useModelForPointing(ctx);
    const std::optional<ModelInUseFigures> inUse = figuresInUse(ctx);
    ASSERT_TRUE(inUse.has_value());
    EXPECT_GE(inUse->terms, 6);
    EXPECT_GT(inUse->rmsArcsec, 0);
    EXPECT_LT(inUse->rmsArcsec, 5);
    stopUsingModelForPointing(ctx);
    EXPECT_EQ(figuresInUse(ctx), std::nullopt);
    EXPECT_TRUE(modal.messages.empty());

    store.set(kApplication, "Observatory", "backend", "indi");
    store.set(kApplication, "INDI", "autoMap", "sync");
    std::filesystem::create_directories(data / "Vantrel/INDI");
    writeAll(data / "Vantrel/INDI/model.csv", madeUpModelFile({.points = 40}));
    useModelForPointing(ctx);
    ASSERT_EQ(modal.messages.size(), 1u);
    EXPECT_THAT(modal.messages[0], ::testing::HasSubstr("autoMap=sync"));
    EXPECT_EQ(figuresInUse(ctx), std::nullopt);
}

// ---------------------------------------------------------------- check pointing

class CheckPointingCommandTest : public SimRunFixture {
protected:
    CheckPointingCommandTest() {
        ctx.pointing.folder = [this] { return folder; };
        // The limits are set from the settings dialog's field, as at the program's start.
        ctx.settingsDialog.meridianClearance.set("8");
    }
    std::vector<std::string> checkFiles() {
        std::vector<std::string> names;
        if (!std::filesystem::exists(folder)) return names;
        for (const auto& entry : std::filesystem::directory_iterator(folder))
            names.push_back(entry.path().filename().string());
        return names;
    }
    std::string folder = data / "Vantrel/Simulator";
};

// Stop is live while the check runs, also without a point list.
TEST_F(CheckPointingCommandTest, AsksHowManyPositionsAndMeasuresThem) {
    ASSERT_FALSE(ctx.main.stop.enabled.get());
    bool stopLive = true;
    atWait = [&] { stopLive = stopLive && ctx.main.stop.enabled.get(); };
    modal.numberChoices = {3};
    const std::optional<CheckResult> result = checkPointingFromWindow(ctx);
    EXPECT_GT(waits, 0);
    EXPECT_TRUE(stopLive);
    EXPECT_FALSE(ctx.main.stop.enabled.get());
    ASSERT_EQ(modal.numberRequests.size(), 1u);
    const NumberRequest& asked = modal.numberRequests[0];
    EXPECT_EQ(asked.title, "Check pointing");
    EXPECT_EQ(asked.question, "How many positions should the check measure?");
    EXPECT_EQ(std::tuple(asked.initial, asked.lowest, asked.highest),
              std::tuple(kCheckPointsAtFirst, kFewestCheckPoints, kMostCheckPoints));

    ASSERT_TRUE(result.has_value());
    EXPECT_EQ(result->verdict, CheckVerdict::NoModelInUse) << result->summary;
    EXPECT_EQ(result->points.size(), 3u);
    ASSERT_EQ(checkFiles().size(), 1u);
    EXPECT_EQ(result->file, folder + "/" + checkFiles()[0]);
    const std::string figures = result->summary.substr(0, result->summary.find('\n'));
    EXPECT_THAT(ctx.main.statusPane.text(), ::testing::HasSubstr("\r\n" + figures + "\r\n"));
    EXPECT_FALSE(ctx.state.busy);
    EXPECT_TRUE(modal.messages.empty()) << modal.messages.front();
}

TEST_F(CheckPointingCommandTest, CancelledOrBusyItMeasuresNothing) {
    modal.numberChoices = {std::nullopt};
    EXPECT_EQ(checkPointingFromWindow(ctx), std::nullopt);
    EXPECT_EQ(modal.numberRequests.size(), 1u);

    ctx.state.busy = true;
    modal.numberChoices = {3};
    EXPECT_EQ(checkPointingFromWindow(ctx), std::nullopt);
    EXPECT_EQ(modal.numberRequests.size(), 1u) << "not asked while busy";
    EXPECT_EQ(modal.messages, std::vector<std::string>{"The pointing can be checked once the mount is idle."});
    EXPECT_TRUE(checkFiles().empty());
    EXPECT_EQ(calls("Telescope", "SlewToAzAlt"), 0);
}

// ---------------------------------------------------------------- the last check

// A check file as the check writes it: "pointing-check-<stamp>.csv" with a
// line a point, each `errors` arc seconds off.
void writeCheck(const std::string& folder, const std::string& stamp, const std::vector<double>& errors) {
    std::string text = std::string(kCheckFileHeader) + "\r\n";
    for (std::size_t i = 0; i < errors.size(); ++i)
        text += "2026-12-16T20:30:0" + std::to_string(i) + ",1.5,20,1.5,20," + std::to_string(errors[i]) + "," +
                std::to_string(40 * i + 10) + ",45,/images/CHECK." + std::to_string(i) + ".FIT\r\n";
    writeAll(folder + "/pointing-check-" + stamp + ".csv", text);
}

class LastCheckTest : public CoreFixture {
protected:
    LastCheckTest() {
        ctx.pointing.folder = [this] { return folder.path(); };
    }
    std::size_t pointsShown() const { return last.result() ? last.result()->points.size() : 0; }
    TempDir folder;
    LastCheck last;
};

TEST_F(LastCheckTest, ReadsAgainOnlyWhenANewerCheckComesItGrowsOrTheModelInUseChanges) {
    EXPECT_TRUE(last.refresh(ctx, std::nullopt));
    EXPECT_EQ(last.result(), std::nullopt);
    EXPECT_FALSE(last.refresh(ctx, std::nullopt));

    writeCheck(folder.path(), "20261216-203000", {1, 2, 3});
    EXPECT_TRUE(last.refresh(ctx, std::nullopt));
    EXPECT_EQ(pointsShown(), 3u);
    EXPECT_EQ(last.result()->verdict, CheckVerdict::NoModelInUse);
    EXPECT_FALSE(last.refresh(ctx, std::nullopt));

    // An older one, copied in, is not the last.
    writeCheck(folder.path(), "20261215-010000", {1, 2, 3, 4, 5});
    EXPECT_FALSE(last.refresh(ctx, std::nullopt));
    EXPECT_EQ(pointsShown(), 3u);

    writeCheck(folder.path(), "20261216-203000", {1, 2, 3, 4});
    EXPECT_TRUE(last.refresh(ctx, std::nullopt));
    EXPECT_EQ(pointsShown(), 4u);

    // The model in use judges it: 1.5 x 2" holds the median 2.5".
    EXPECT_TRUE(last.refresh(ctx, 2.0));
    EXPECT_EQ(last.result()->verdict, CheckVerdict::Passed);
    EXPECT_TRUE(last.refresh(ctx, 1.0));
    EXPECT_EQ(last.result()->verdict, CheckVerdict::Failed);

    writeCheck(folder.path(), "20261217-010203", {7, 8, 9, 7, 8, 9});
    EXPECT_TRUE(last.refresh(ctx, 1.0));
    EXPECT_EQ(pointsShown(), 6u);
    EXPECT_THAT(last.result()->file, ::testing::EndsWith("/pointing-check-20261217-010203.csv"));
}

// A check just run is shown as it ended (stopped, say), not as its file
// would be judged, until something changes.
TEST_F(LastCheckTest, ACheckTakenStaysUntilSomethingChanges) {
    writeCheck(folder.path(), "20261216-203000", {1, 2, 3});
    CheckResult stopped;
    stopped.summary = "Pointing check stopped after 3 of 12 points.";
    stopped.file = folder / "pointing-check-20261216-203000.csv";
    last.take(ctx, stopped, std::nullopt);
    EXPECT_FALSE(last.refresh(ctx, std::nullopt));
    EXPECT_EQ(last.result()->summary, stopped.summary);

    EXPECT_TRUE(last.refresh(ctx, 2.0));
    EXPECT_EQ(last.result()->verdict, CheckVerdict::Passed);
}

TEST_F(LastCheckTest, WithoutAFolderThereIsNone) {
    writeCheck(folder.path(), "20261216-203000", {1, 2, 3});
    for (std::function<std::string()> nowhere :
         {std::function<std::string()>(), std::function<std::string()>([] { return std::string("/nonexistent"); })}) {
        LastCheck fresh;
        ctx.pointing.folder = nowhere;
        fresh.refresh(ctx, 2.0);
        EXPECT_EQ(fresh.result(), std::nullopt);
    }
}

}  // namespace
}  // namespace vantrel::test
