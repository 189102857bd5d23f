// The pointing-model window's commands without the window: the View menu
// item, the store and the window kept in step, and the report and TPOINT
// files its buttons write.
#include "model/ModelWindowCommands.h"

#include "app/ModelCommands.h"
#include "config/StoreKeys.h"
#include "model/LiveModel.h"
#include "support/CoreFixture.h"
#include "support/ModelFiles.h"

#include <gmock/gmock.h>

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

}  // namespace
}  // namespace vantrel::test
