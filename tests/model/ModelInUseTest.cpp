// The model the program points with: kept beside the model file and read
// back, and inverted so that the modelled optics land on the target.
#include "model/ModelInUse.h"

#include "platform/FileSystem.h"
#include "support/TempDirs.h"

#include <erfa.h>
#include <erfam.h>
#include <gmock/gmock.h>

#include <cmath>

namespace vantrel::model {
namespace {

constexpr double kDeg = ERFA_DD2R;

ModelInUse germanModel() {
    ModelInUse m;
    m.terms = {{Term::IH, 18000, 0.5}, {Term::ID, -2500, 0.4}, {Term::CH, -1200, 1.1}, {Term::NP, 400, 1.2},
               {Term::MA, 3000, 0.3},  {Term::ME, -2000, 0.3}, {Term::TF, 45.5, 2},    {Term::DCEC, 12.25, 1}};
    m.rmsAfter = 4.25;
    m.latitudeDeg = 45;
    m.longitudeDeg = -71.5;
    m.germanMount = true;
    m.since = "2026-12-16T22:00:00";
    m.modelFile = "/data/Vantrel/Simulator/model=1.csv";
    return m;
}

TEST(ModelInUse, IsKeptAndReadBackWhole) {
    test::TempDir folder;
    std::string problem = "stale";
    EXPECT_FALSE(readModelInUse(folder.path(), problem));
    EXPECT_EQ(problem, "") << "nothing in use is no problem";

    writeModelInUse(folder.path(), germanModel());
    const std::optional<ModelInUse> read = readModelInUse(folder.path(), problem);
    ASSERT_TRUE(read) << problem;
    ASSERT_EQ(read->terms.size(), 8u);
    for (std::size_t i = 0; i < read->terms.size(); ++i) {
        EXPECT_EQ(read->terms[i].term, germanModel().terms[i].term);
        EXPECT_EQ(read->terms[i].value, germanModel().terms[i].value);
        EXPECT_EQ(read->terms[i].sigma, germanModel().terms[i].sigma);
    }
    EXPECT_EQ(read->rmsAfter, 4.25);
    EXPECT_EQ(read->latitudeDeg, 45);
    EXPECT_EQ(read->longitudeDeg, -71.5);
    EXPECT_TRUE(read->germanMount);
    EXPECT_EQ(read->since, "2026-12-16T22:00:00");
    EXPECT_EQ(read->modelFile, "/data/Vantrel/Simulator/model=1.csv");
    EXPECT_EQ(modelInUseText(*read), "Model in use: 8 terms, RMS 4.2\u2033") << "4.25 rounds to even";

    clearModelInUse(folder.path());
    EXPECT_FALSE(readModelInUse(folder.path(), problem));
    clearModelInUse(folder.path());  // nothing to remove is no error
}

TEST(ModelInUse, WhatCannotBeReadIsNoModelAndSaysSo) {
    test::TempDir folder;
    for (const char* text :
         {"", "[ModelInUse]\r\nterms=IH 1\r\nrms=1\r\nlatitude=45\r\nlongitude=0\r\nmount=fork\r\n",
          "[ModelInUse]\r\nterms=IH 1 0.1\r\nrms=1\r\nlatitude=95\r\nlongitude=0\r\nmount=fork\r\n",
          "[ModelInUse]\r\nterms=XX 1 0.1\r\nrms=1\r\nlatitude=45\r\nlongitude=0\r\nmount=fork\r\n",
          "[ModelInUse]\r\nterms=IH 1 0.1\r\nrms=1\r\nlatitude=45\r\nlongitude=0\r\nmount=alt-az\r\n"}) {
        SCOPED_TRACE(text);
        fs::replaceFile(modelInUsePath(folder.path()), text);
        std::string problem;
        EXPECT_FALSE(readModelInUse(folder.path(), problem));
        EXPECT_THAT(problem, ::testing::HasSubstr("cannot be read; the mount is sent uncorrected."));
    }
}

// Wherever the target, the mount position found sends the modelled optics
// onto it within 0.01", with terms of degrees, near the pole and on both
// sides of a German mount.
TEST(ModelInUse, TheMountPositionFoundLandsTheOpticsOnTheTarget) {
    const ModelInUse m = germanModel();
    const TermValues values = m.values();
    struct Case {
        double haDeg, decDeg;
    };
    const Case cases[] = {{-60, 20}, {45, -10}, {-0.5, 60}, {0.5, 60}, {170, 80}, {-120, 86}, {30, -40}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "ha " << c.haDeg << " dec " << c.decDeg);
        const HaDec target{c.haDeg * kDeg, c.decDeg * kDeg};
        const HaDec mount = mountPositionFor(values, target, 45 * kDeg, true);
        const HaDec pointed = pointedPosition(values, {mount.haRad, mount.decRad, 45 * kDeg, mount.haRad >= 0});
        double a[3], b[3];
        eraS2c(pointed.haRad, pointed.decRad, a);
        eraS2c(target.haRad, target.decRad, b);
        EXPECT_LT(eraSepp(a, b) / ERFA_DAS2R, 0.01);
        // Far from the target itself: the model's degrees were taken out.
        eraS2c(mount.haRad, mount.decRad, a);
        EXPECT_GT(eraSepp(a, b) / ERFA_DAS2R, 600);
    }
    // No terms: the target itself.
    const HaDec same = mountPositionFor(TermValues{}, {0.3, 0.4}, 45 * kDeg, true);
    EXPECT_DOUBLE_EQ(same.haRad, 0.3);
    EXPECT_DOUBLE_EQ(same.decRad, 0.4);
}

}  // namespace
}  // namespace vantrel::model
