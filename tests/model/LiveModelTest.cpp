// The model file followed as a run writes it and as points are left out:
// read again only when it or its exclusions changed, refitted at once after
// a point is left out, and the exclusions written where --analyse reads them.
#include "model/LiveModel.h"

#include "app/ModelCommands.h"
#include "model/ModelExclusions.h"
#include "platform/AutomationError.h"
#include "support/ModelFiles.h"
#include "support/TempDirs.h"

#include <gmock/gmock.h>

#include <filesystem>
#include <sstream>

namespace vantrel::model {
namespace {

using ::testing::HasSubstr;

class LiveModelTest : public ::testing::Test {
protected:
    // The first `count` lines of a made-up model file of `all` points.
    void writePoints(int count, int wild = -1) {
        const std::string all = test::madeUpModelFile({.points = 40, .wild = wild});
        std::size_t end = 0;
        for (int line = 0; line <= count; ++line) end = all.find('\n', end) + 1;
        test::writeAll(path, all.substr(0, end));
    }

    // What `vantrel2 --analyse` prints for the file.
    std::string commandLineReport() {
        test::TempDir config;
        std::ostringstream out, err;
        ModelRequest request;
        request.modelFile = path;
        EXPECT_EQ(analyseCommand(config.path(), request, out, err), 0) << err.str();
        return out.str();
    }

    test::TempDir folder;
    std::string path = folder / "model.csv";
    LiveModel live{[this] { return path; }, [] { return SiteFallback{}; }};
};

TEST_F(LiveModelTest, FollowsTheFileAsItAppearsAndGrows) {
    EXPECT_TRUE(live.refresh());
    EXPECT_FALSE(live.hasFit());
    EXPECT_THAT(live.problem(), HasSubstr(path + " does not exist"));
    EXPECT_FALSE(live.refresh());
    const int shown = live.generation();

    writePoints(2);
    EXPECT_TRUE(live.refresh());
    EXPECT_GT(live.generation(), shown);
    EXPECT_FALSE(live.hasFit());
    EXPECT_TRUE(live.hasPoints());
    EXPECT_THAT(live.problem(), HasSubstr("too few"));

    writePoints(40);
    EXPECT_TRUE(live.refresh());
    ASSERT_TRUE(live.hasFit()) << live.problem();
    EXPECT_EQ(live.analysis().fit.used, 40);
    EXPECT_EQ(live.problem(), "");
    const int fitted = live.generation();
    EXPECT_FALSE(live.refresh());
    EXPECT_EQ(live.generation(), fitted);

    // Another observatory's file.
    path = folder / "other.csv";
    EXPECT_TRUE(live.refresh());
    EXPECT_FALSE(live.hasPoints());
}

TEST_F(LiveModelTest, APointLeftOutIsRefittedAtOnceAndWrittenWhereAnalyseReadsIt) {
    writePoints(40, 7);
    live.refresh();
    ASSERT_TRUE(live.hasFit()) << live.problem();
    ASSERT_TRUE(live.analysis().fit.residuals[7].outlier);
    const double rmsWithIt = *live.rmsAfter();
    const int shown = live.generation();

    live.toggle(7);
    EXPECT_GT(live.generation(), shown);
    EXPECT_TRUE(live.excluded()[7]);
    EXPECT_EQ(live.analysis().fit.used, 39);
    EXPECT_LT(*live.rmsAfter(), rmsWithIt / 1.5);
    EXPECT_EQ(test::readAll(exclusionsPath(path)), "2026-12-15T03:00:07,/images/MAP.8.FIT\r\n");
    // Its own writing is no news.
    EXPECT_FALSE(live.refresh());

    // The command line judges the same set.
    const std::string report = commandLineReport();
    EXPECT_EQ(report, reportText(live.analysis()));
    EXPECT_THAT(report, HasSubstr("Points 39 fitted, excluded 8\n"));

    live.toggle(7);
    EXPECT_FALSE(live.excluded()[7]);
    EXPECT_EQ(live.analysis().fit.used, 40);
    EXPECT_FALSE(std::filesystem::exists(exclusionsPath(path)));
}

// A bad solve the fit left out by itself: a toggle takes it back for good,
// kept beside the model file where --analyse reads it; a second toggle
// leaves it out as the user's own exclusion.
TEST_F(LiveModelTest, APointLeftOutAutomaticallyIsTakenBackAndKept) {
    test::writeAll(path, test::madeUpModelFile({.points = 40, .wild = 7, .wildWest = 300}));
    live.refresh();
    ASSERT_TRUE(live.hasFit()) << live.problem();
    EXPECT_TRUE(live.leftOutAutomatically(7));
    EXPECT_FALSE(live.excluded()[7]);
    EXPECT_EQ(live.analysis().fit.used, 39);

    live.toggle(7);
    EXPECT_FALSE(live.leftOutAutomatically(7));
    EXPECT_EQ(live.analysis().fit.used, 40);
    EXPECT_EQ(test::readAll(keptPointsPath(path)), "2026-12-15T03:00:07,/images/MAP.8.FIT\r\n");
    EXPECT_FALSE(live.refresh()) << "its own writing is no news";
    EXPECT_EQ(commandLineReport(), reportText(live.analysis()));

    live.toggle(7);
    EXPECT_TRUE(live.excluded()[7]);
    EXPECT_FALSE(live.leftOutAutomatically(7));
    EXPECT_FALSE(std::filesystem::exists(keptPointsPath(path)));
    EXPECT_THAT(reportText(live.analysis()), HasSubstr("Points 39 fitted, excluded 8\n"));
}

TEST_F(LiveModelTest, ExclusionsWrittenElsewhereAreReadAgain) {
    writePoints(40);
    live.refresh();
    writeExclusions(path, live.analysis().contents, {3, 20});
    EXPECT_TRUE(live.refresh());
    EXPECT_TRUE(live.excluded()[2]);
    EXPECT_TRUE(live.excluded()[19]);
    EXPECT_EQ(live.analysis().fit.used, 38);
}

TEST_F(LiveModelTest, ExclusionsThatCannotBeWrittenChangeNothing) {
    writePoints(40);
    live.refresh();
    std::filesystem::create_directory(exclusionsPath(path));
    const int shown = live.generation();
    EXPECT_THROW(live.toggle(5), AutomationError);
    EXPECT_FALSE(live.excluded()[5]);
    EXPECT_EQ(live.analysis().fit.used, 40);
    EXPECT_EQ(live.generation(), shown);
}

}  // namespace
}  // namespace vantrel::model
