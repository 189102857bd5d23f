#include "model/ModelAnalysis.h"

#include "observatory/PointingModelFile.h"
#include "support/ModelFiles.h"

#include <erfa.h>
#include <erfam.h>
#include <gmock/gmock.h>

#include <algorithm>
#include <cmath>

namespace vantrel::model {
namespace {

using ::testing::HasSubstr;

constexpr double kDeg = ERFA_DPI / 180.0;

// A model file of `count` points offset by IH and ID only (exactly, in the
// coordinates), one of them `wild` by 300" when given.
std::string modelFile(int count, int wild = -1) {
    std::string text = std::string(kModelFileHeader) + "\r\n";
    for (int i = 0; i < count; ++i) {
        ModelPoint p;
        p.utc = "2026-12-15T03:45:00";
        p.latitudeDeg = 51.5;
        p.lstHours = 6;
        p.mountRaHours = 2 + 0.4 * i;
        p.mountDecDeg = -10 + 7 * (i % 12);
        const double ha = (p.lstHours - p.mountRaHours) * 15 * kDeg;
        MountPlace place{ha, p.mountDecDeg * kDeg, 51.5 * kDeg, false};
        TermValues v{};
        v[termIndex(Term::IH)] = 60;
        v[termIndex(Term::ID)] = -30;
        SkyShift s = modelShift(v, place);
        if (i == wild) s.west += 300;
        const double solvedHa = ha + s.west / std::cos(p.mountDecDeg * kDeg) * ERFA_DAS2R;
        const double solvedDec = p.mountDecDeg * kDeg + s.north * ERFA_DAS2R;
        p.solvedRaHours = std::fmod(p.lstHours - solvedHa / kDeg / 15 + 48, 24);
        p.solvedDecDeg = solvedDec / kDeg;
        p.imagePath = "/images/" + std::to_string(i + 1) + ".fits";
        text += modelPointLine(p) + "\r\n";
    }
    return text + "not,a,point,line,at,all\r\n";
}

AnalyseRequest twoTerms(std::vector<int> excluded = {}) {
    return {std::move(excluded), std::vector<Term>{Term::IH, Term::ID}};
}

TEST(ModelAnalysis, TheReportNamesTermsRmsOutliersAndSkippedLines) {
    AnalyseRequest keepAll = twoTerms();
    keepAll.keepAll = true;
    const ModelAnalysis a = analyseModelText(modelFile(12, 4), {}, keepAll);
    ASSERT_EQ(a.problem, "");
    const std::string report = reportText(a);
    EXPECT_THAT(report, ::testing::StartsWith("IH "));
    EXPECT_THAT(report, ::testing::ContainsRegex("\nID -?[0-9]+\\.[0-9][0-9] [0-9]+\\.[0-9][0-9]\n"));
    EXPECT_THAT(report, ::testing::ContainsRegex("\nSky RMS [0-9]+\\.[0-9][0-9] before, [0-9]+\\.[0-9][0-9] after\n"));
    EXPECT_THAT(report, HasSubstr("\nPoints 12 fitted\n"));
    EXPECT_THAT(report, HasSubstr("Outlier: point 5 (line 6, image /images/5.fits) is "));
    EXPECT_THAT(report, HasSubstr("Skipped 1 line that could not be read: 14\n"));
}

TEST(ModelAnalysis, ExcludingAPointRefitsWithoutIt) {
    ModelAnalysis a = analyseModelText(modelFile(12, 4), {}, twoTerms());
    ASSERT_TRUE(a.fit.ok);
    refit(a, twoTerms({5}));
    ASSERT_TRUE(a.fit.ok) << a.problem;
    EXPECT_NEAR(a.fit.terms[0].value, 60, 1e-6);
    EXPECT_NEAR(a.fit.terms[1].value, -30, 1e-6);
    const std::string report = reportText(a);
    EXPECT_THAT(report, HasSubstr("IH 60.00 0.00\nID -30.00 0.00\n"));
    EXPECT_THAT(report, HasSubstr("\nPoints 11 fitted, excluded 5\n"));
    EXPECT_THAT(report, ::testing::Not(HasSubstr("Outlier")));

    refit(a, twoTerms({13}));
    EXPECT_FALSE(a.fit.ok);
    EXPECT_EQ(a.problem, "There is no point 13: the file holds 12.");
}

const std::vector<Term> kBaseTerms = {Term::IH, Term::ID, Term::CH, Term::NP, Term::MA, Term::ME};

TEST(ModelAnalysis, OneBadSolveIsLeftOutAutomaticallyAndKeepAllFitsEveryPoint) {
    test::MadeUpModel made{60};
    const AnalyseRequest base{{}, kBaseTerms};
    const ModelAnalysis clean = analyseModelText(test::madeUpModelFile(made), {}, base);
    ASSERT_TRUE(clean.fit.ok) << clean.problem;
    EXPECT_TRUE(clean.leftOut.empty()) << "no point of a clean file is gross";

    made.wild = 23;
    made.wildWest = 0;
    made.wildNorth = 300;
    const std::string text = test::madeUpModelFile(made);
    const ModelAnalysis a = analyseModelText(text, {}, base);
    ASSERT_TRUE(a.fit.ok) << a.problem;
    ASSERT_EQ(a.fit.terms.size(), clean.fit.terms.size());
    for (std::size_t i = 0; i < a.fit.terms.size(); ++i)
        EXPECT_NEAR(a.fit.terms[i].value, clean.fit.terms[i].value, 3) << termName(a.fit.terms[i].term);
    EXPECT_EQ(a.fit.used, 59);
    const std::string report = reportText(a);
    EXPECT_THAT(report, ::testing::ContainsRegex("\nLeft out automatically: point 24 \\(line 25, image "
                                                 "/images/MAP\\.24\\.FIT\\) is [0-9]+\\.[0-9][0-9]\" off, more "
                                                 "than [0-9]+\\.[0-9][0-9]\"\\.\n"));
    EXPECT_THAT(report, HasSubstr("\nPoints 59 fitted\n")) << "left out automatically is not excluded by hand";
    EXPECT_THAT(reportJson(a), HasSubstr("\"leftOutAutomatically\":[{\"point\":24,\"line\":25,"));

    // Every point fitted: the fit of all the samples as they are.
    AnalyseRequest all = base;
    all.keepAll = true;
    const ModelAnalysis kept = analyseModelText(text, {}, all);
    FitOptions options;
    options.terms = kBaseTerms;
    const ModelFit everyPoint = fitModel(kept.samples, options);
    ASSERT_TRUE(kept.fit.ok);
    EXPECT_TRUE(kept.leftOut.empty());
    EXPECT_EQ(kept.fit.used, 60);
    for (std::size_t i = 0; i < kept.fit.terms.size(); ++i)
        EXPECT_DOUBLE_EQ(kept.fit.terms[i].value, everyPoint.terms[i].value);
}

TEST(ModelAnalysis, AutomaticLeftOutsStopAtATenthAndSpareKeptPoints) {
    struct Case {
        const char* name;
        std::vector<int> wild;  // from 0, each 400" off in Dec
        std::vector<int> kept;  // point numbers from 1
        std::vector<int> leftOut;
    };
    const Case cases[] = {
        {"worst first, one refit at a time", {5, 30}, {}, {6, 31}},
        {"at most a tenth of 40", {1, 9, 17, 25, 33}, {}, {10, 18, 26, 34}},
        {"a point taken back stays in", {5, 30}, {6}, {31}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::string text = test::madeUpModelFile({40});
        ModelFileContents contents = readModelText(text);
        std::string rewritten = std::string(kModelFileHeader) + "\r\n";
        for (std::size_t i = 0; i < contents.records.size(); ++i) {
            ModelPoint p = contents.records[i].point;
            for (std::size_t w = 0; w < c.wild.size(); ++w)
                if (c.wild[w] == static_cast<int>(i)) p.solvedDecDeg -= (400.0 + 50.0 * static_cast<double>(w)) / 3600;
            rewritten += modelPointLine(p) + "\r\n";
        }
        AnalyseRequest request{{}, kBaseTerms, c.kept};
        const ModelAnalysis a = analyseModelText(rewritten, {}, request);
        ASSERT_TRUE(a.fit.ok) << a.problem;
        std::vector<int> leftOut;
        for (const AutomaticLeftOut& l : a.leftOut) leftOut.push_back(l.point);
        std::sort(leftOut.begin(), leftOut.end());
        EXPECT_EQ(leftOut, c.leftOut);
        for (const AutomaticLeftOut& l : a.leftOut) EXPECT_GT(l.offset, l.limit);
    }
}

// Offsets taken after a sync at every point are what the mount's own model
// leaves: the report says so, for any number of such points.
TEST(ModelAnalysis, PointsRecordedWithASyncAreNamedInAWarning) {
    const std::string text = modelFile(12);
    std::string synced;
    int marked = 0;
    for (std::string_view line : textLines(text)) {
        std::string copy(line);
        // The header and points 1 and 2 stay as they are; the rest are synced.
        if (copy.rfind("2026", 0) == 0 && ++marked > 2) copy += "1";
        synced += copy + "\r\n";
    }
    const std::string warning =
        "Warning: 10 points were recorded with the mount synced to each solve: their "
        "offsets are what the mount's own model leaves, not its raw errors.\n";
    EXPECT_THAT(reportText(analyseModelText(synced, {}, twoTerms())), HasSubstr(warning));
    EXPECT_THAT(reportJson(analyseModelText(synced, {}, twoTerms())), HasSubstr("\"warnings\":[\"10 points were"));
    EXPECT_THAT(reportText(analyseModelText(text, {}, twoTerms())), ::testing::Not(HasSubstr("synced")));
}

TEST(ModelAnalysis, RobustRmsIsTheGaussianSkyRmsOfTheMedian) {
    EXPECT_EQ(robustRms({}), 0);
    // Offsets of a 2-D Gaussian scatter with sigma 1 an axis have the median
    // sqrt(2 ln 2) = 1.1774 and the sky RMS sqrt(2).
    EXPECT_NEAR(robustRms({0.1, 1.1774100225154747, 500}), std::sqrt(2.0), 1e-9);
    EXPECT_NEAR(robustRms({1, 3}), 2 / std::sqrt(std::log(2.0)), 1e-12);
}

TEST(ModelAnalysis, JsonCarriesTheSameAndEscapesPaths) {
    std::string text = modelFile(12, 4);
    const std::string path = "/images/5.fits";
    text.replace(text.find(path), path.size(), "/images/a \"quoted\"\\name.fits");
    const ModelAnalysis a = analyseModelText(text, {}, twoTerms());
    ASSERT_TRUE(a.fit.ok);
    const std::string json = reportJson(a);
    EXPECT_THAT(json, ::testing::StartsWith("{\"terms\":[{\"name\":\"IH\",\"value\":"));
    EXPECT_THAT(json, HasSubstr("\"image\":\"/images/a \\\"quoted\\\"\\\\name.fits\""));
    EXPECT_THAT(json, HasSubstr("\"pointsFitted\":11,\"excluded\":[],"));
    EXPECT_THAT(json, HasSubstr("\"skippedLines\":[14]}"));
}

TEST(ModelAnalysis, AFileWithoutPointsGivesNoFit) {
    EXPECT_EQ(analyseModelText("", {}, {}).problem, "The file holds no points that can be read.");
    EXPECT_EQ(analyseModelText("garbage\n", {}, {}).problem, "The file holds no points that can be read.");
}

TEST(ModelAnalysis, ListsFromTheCommandLine) {
    EXPECT_EQ(parsePointList("3,17"), (std::vector<int>{3, 17}));
    for (const char* bad : {"", "0", "3,", "a", "2.5", "-1"}) {
        SCOPED_TRACE(bad);
        EXPECT_FALSE(parsePointList(bad));
    }
    std::string unknown;
    EXPECT_EQ(parseTermList("ih,ID,IH,dcec", unknown), (std::vector<Term>{Term::IH, Term::ID, Term::DCEC}));
    EXPECT_FALSE(parseTermList("IH,XX", unknown));
    EXPECT_EQ(unknown, "XX");
}

}  // namespace
}  // namespace vantrel::model
