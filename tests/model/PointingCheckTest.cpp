// The check's figures and verdict, worked by hand, and its file read back.
#include "model/PointingCheck.h"

#include "support/TempDirs.h"

#include <gmock/gmock.h>

namespace vantrel::test {
namespace {

std::vector<CheckedPoint> pointsWithErrors(const std::vector<double>& errors) {
    std::vector<CheckedPoint> points;
    for (double e : errors) {
        CheckedPoint p;
        p.errorArcsec = e;
        points.push_back(p);
    }
    return points;
}

TEST(PointingCheck, FiguresAreTheMedianTheNearestRank95AndTheLargest) {
    struct Case {
        std::vector<double> errors;
        CheckFigures expected;
    };
    // 12 points: rank ceil(11.4) = 12, the largest; 40 points: rank 38.
    std::vector<double> forty;
    for (int i = 40; i >= 1; --i) forty.push_back(i);
    const Case cases[] = {
        {{5, 1, 3}, {3, 5, 5}},
        {{4, 1, 3, 2}, {2.5, 4, 4}},
        {{9, 1, 2, 3, 4, 5, 6, 7, 8, 10, 11, 30}, {6.5, 30, 30}},
        {forty, {20.5, 38, 40}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.errors.size());
        const CheckFigures f = checkFigures(c.errors);
        EXPECT_DOUBLE_EQ(f.median, c.expected.median);
        EXPECT_DOUBLE_EQ(f.percentile95, c.expected.percentile95);
        EXPECT_DOUBLE_EQ(f.largest, c.expected.largest);
    }
}

TEST(PointingCheck, TheVerdictHoldsMedianAnd95AgainstTheModelRms) {
    struct Case {
        std::vector<double> errors;
        std::optional<double> rms;
        CheckVerdict verdict;
        const char* summary;
    };
    const Case cases[] = {
        // Median 3 <= 1.5 x 2, 95 % 6 <= 3 x 2: both limits met exactly.
        {{1, 3, 6},
         2.0,
         CheckVerdict::Passed,
         "Pointing check: median 3.0″, 95 % 6.0″, largest 6.0″ over 3 points; model RMS 2.0″.\n"
         "Pointing check passed."},
        {{1, 3.1, 6},
         2.0,
         CheckVerdict::Failed,
         "Pointing check: median 3.1″, 95 % 6.0″, largest 6.0″ over 3 points; model RMS 2.0″.\n"
         "Pointing check failed: the median is over 1.5 × the model RMS (3.0″)."},
        {{1, 3, 6.1},
         2.0,
         CheckVerdict::Failed,
         "Pointing check: median 3.0″, 95 % 6.1″, largest 6.1″ over 3 points; model RMS 2.0″.\n"
         "Pointing check failed: 95 % is over 3 × the model RMS (6.0″)."},
        {{400, 500, 600},
         2.0,
         CheckVerdict::Failed,
         "Pointing check: median 500.0″, 95 % 600.0″, largest 600.0″ over 3 points; model RMS 2.0″.\n"
         "Pointing check failed: the median is over 1.5 × the model RMS (3.0″) and 95 % over 3 × (6.0″)."},
        {{400, 500, 600},
         std::nullopt,
         CheckVerdict::NoModelInUse,
         "Pointing check: median 500.0″, 95 % 600.0″, largest 600.0″ over 3 points.\nNo pointing model in use."},
        {{1, 2},
         2.0,
         CheckVerdict::CouldNotRun,
         "Pointing check: 2 points measured, too few for a verdict (at least 3)."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.summary);
        const CheckResult result = judgeCheck(pointsWithErrors(c.errors), c.rms);
        EXPECT_EQ(result.verdict, c.verdict);
        EXPECT_EQ(result.summary, c.summary);
    }
    EXPECT_EQ(checkExitStatus(CheckVerdict::Passed), 0);
    EXPECT_EQ(checkExitStatus(CheckVerdict::Failed), 1);
    EXPECT_EQ(checkExitStatus(CheckVerdict::NoModelInUse), 1);
    EXPECT_EQ(checkExitStatus(CheckVerdict::CouldNotRun), 2);
}

TEST(PointingCheck, TheNewestFileIsReadBackWithAnImagePathHoldingCommas) {
    TempDir folder;
    EXPECT_FALSE(readLastCheck(folder.path(), 2.0)) << "no check yet";
    const std::string header = std::string(kCheckFileHeader) + "\r\n";
    writeAll(folder / "pointing-check-20261215-230000.csv",
             header + "2026-12-15T23:00:01,1.0,2.0,1.0,2.0,999.00,10,20,old.fit\r\n");
    writeAll(folder / "pointing-check-20261216-010000.csv",
             header + "2026-12-16T01:00:01,5.5,40.25,5.5001,40.2501,3.00,120,45,/data/a,b/img.12.fit\r\n" +
                 "2026-12-16T01:00:31,6.0,41.0,6.0,41.0,not a number,130,50,x.fit\r\n" +
                 "2026-12-16T01:01:01,6.5,42.0,6.5,42.0,1.00,140,55,y.fit\r\n" +
                 "2026-12-16T01:01:31,7.0,43.0,7.0,43.0,5.00,150,60,z.fit\r\n" +
                 "2026-12-16T01:02:01,7.5,44.0");  // cut short by a kill
    writeAll(folder / "model.csv", "not a check\r\n");
    const std::optional<CheckResult> last = readLastCheck(folder.path(), 2.0);
    ASSERT_TRUE(last);
    EXPECT_EQ(last->file, folder / "pointing-check-20261216-010000.csv");
    ASSERT_EQ(last->points.size(), 3u) << "the unreadable and the cut lines are passed over";
    EXPECT_EQ(last->points[0].image, "/data/a,b/img.12.fit");
    EXPECT_DOUBLE_EQ(last->points[0].azDeg, 120);
    EXPECT_DOUBLE_EQ(last->points[0].targetDecDeg, 40.25);
    EXPECT_EQ(last->verdict, CheckVerdict::Passed);
    EXPECT_THAT(last->summary, ::testing::StartsWith("Pointing check: median 3.0″, 95 % 5.0″, largest 5.0″ over 3"));
}

}  // namespace
}  // namespace vantrel::test
