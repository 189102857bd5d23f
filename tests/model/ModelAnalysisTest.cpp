#include "model/ModelAnalysis.h"

#include "observatory/PointingModelFile.h"

#include <erfa.h>
#include <erfam.h>
#include <gmock/gmock.h>

#include <cmath>

namespace vantrel::model {
namespace {

using ::testing::HasSubstr;

constexpr double kDeg = ERFA_DPI / 180.0;

// A model file of `count` points offset by IH and ID only (exactly), one of
// them `wild` by 300" when given.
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
        double solvedHa = 0, solvedDec = 0;
        eraTpsts(s.west / 206264.80624709636, s.north / 206264.80624709636, ha, p.mountDecDeg * kDeg, &solvedHa,
                 &solvedDec);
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
    const ModelAnalysis a = analyseModelText(modelFile(12, 4), {}, twoTerms());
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

TEST(ModelAnalysis, JsonCarriesTheSameAndEscapesPaths) {
    std::string text = modelFile(12, 4);
    const std::string path = "/images/5.fits";
    text.replace(text.find(path), path.size(), "/images/a \"quoted\"\\name.fits");
    const ModelAnalysis a = analyseModelText(text, {}, twoTerms());
    ASSERT_TRUE(a.fit.ok);
    const std::string json = reportJson(a);
    EXPECT_THAT(json, ::testing::StartsWith("{\"terms\":[{\"name\":\"IH\",\"value\":"));
    EXPECT_THAT(json, HasSubstr("\"image\":\"/images/a \\\"quoted\\\"\\\\name.fits\""));
    EXPECT_THAT(json, HasSubstr("\"pointsFitted\":12,\"excluded\":[],"));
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
