// The closed loop: a real headless run on the simulated observatory records
// its points, and the fit gives back the pointing terms the simulator injected.
#include "app/HeadlessCommands.h"
#include "app/ModelCommands.h"
#include "model/ModelAnalysis.h"
#include "points/PointLine.h"
#include "support/TempDirs.h"

#include <cmath>
#include <cstdlib>
#include <iostream>
#include <filesystem>
#include <gmock/gmock.h>
#include <map>
#include <sstream>

namespace vantrel::test {
namespace {

using model::Term;

class ModelClosedLoopTest : public ::testing::Test {
protected:
    // The time scale stays modest: the sidereal time is recorded when the
    // point is added, and at thousands of simulated seconds per real one the
    // sky turns noticeably between the exposure and that moment.
    ModelClosedLoopTest() {
        setenv("appdata", data.path().c_str(), 1);
        unsetenv("APPDATA");
    }

    void simulator(const std::string& settings) {
        // Small pictures: the fit needs only their solves.
        writeAll(config / "Corvane Vantrel II.ini", "[Simulator]\ntimeScale=300\nchipWidth=300\nchipHeight=200\nstars=200\n" + settings +
                                                        "[Resume]\nmyExposure=2\nCancelTime=\n");
    }
    void freshModel() { std::filesystem::remove(activeModelFile(config.path())); }
    void run(const std::string& listFile) {
        std::ostringstream out, err;
        EXPECT_EQ(runCommand(config.path(), listFile, out, err), 0) << err.str();
    }
    model::ModelAnalysis fit(const model::AnalyseRequest& request = {}) {
        return model::analyseModelText(readAll(activeModelFile(config.path())), {}, request);
    }

    // Runs 40 points spread over the sky with these simulator settings and
    // fits the model file the run recorded.
    model::ModelAnalysis runAndFit(const std::string& settings, const model::AnalyseRequest& request = {}) {
        simulator(settings);
        std::string list;
        for (int i = 0; i < 40; ++i)
            list += formatPointLine(i + 1, 10 + (i * 37) % 340, 25 + (i * 13) % 55) + "\r\n";
        writeAll(data / "list.dat", list);
        freshModel();
        run(data / "list.dat");
        return fit(request);
    }

    TempDir config, data;
};

const std::map<Term, double> kDefaultTerms = {{Term::IH, 120}, {Term::ID, -75}, {Term::CH, 45},
                                               {Term::NP, 20},  {Term::MA, 60},  {Term::ME, -40}};

void expectTermsFound(const model::ModelFit& fit, const std::map<Term, double>& injected, double floor) {
    ASSERT_EQ(fit.terms.size(), injected.size());
    for (const model::TermEstimate& t : fit.terms) {
        SCOPED_TRACE(model::termName(t.term));
        ASSERT_TRUE(injected.count(t.term));
        EXPECT_NEAR(t.value, injected.at(t.term), std::max(3 * t.sigma, floor));
    }
}

TEST_F(ModelClosedLoopTest, TheDefaultTermsComeBackOnAForkAndAGermanMount) {
    for (const char* mount : {"fork", "gem"}) {
        SCOPED_TRACE(mount);
        const model::ModelAnalysis a = runAndFit(std::string("mountType=") + mount + "\nnoise=3\n");
        ASSERT_TRUE(a.fit.ok) << a.problem;
        ASSERT_EQ(a.fit.used, 40);
        expectTermsFound(a.fit, kDefaultTerms, 5.0);
        EXPECT_GE(a.fit.rmsAfter, 0.7 * 3 * std::sqrt(2.0));
        EXPECT_LE(a.fit.rmsAfter, 1.5 * 3 * std::sqrt(2.0));
        if (std::string(mount) == "gem") {
            int east = 0;
            for (const model::ModelRecord& r : a.contents.records) east += r.point.pierSide == "east";
            EXPECT_GT(east, 5);
            EXPECT_LT(east, 35) << "points on both sides of the meridian";
        }
    }
}

// On a German mount: on a fork, IH, CH and NP (cos d, 1 and sin d west) blur
// into each other over this list and their errors stay near 2".
TEST_F(ModelClosedLoopTest, WithoutNoiseOnlyTheSolvesJitterIsLeft) {
    const model::ModelAnalysis a = runAndFit("noise=0\nmountType=gem\n");
    ASSERT_TRUE(a.fit.ok) << a.problem;
    expectTermsFound(a.fit, kDefaultTerms, 0.0);
    for (const model::TermEstimate& t : a.fit.terms) EXPECT_LT(t.sigma, 1.0) << model::termName(t.term);
}

TEST_F(ModelClosedLoopTest, AnInjectedTubeFlexureIsChosenAndNoneIsChosenWithoutIt) {
    const model::ModelAnalysis flexed = runAndFit("noise=1\nTF=60\nseed=5\n");
    ASSERT_TRUE(flexed.fit.ok) << flexed.problem;
    std::map<Term, double> withFlexure = kDefaultTerms;
    withFlexure[Term::TF] = 60;
    expectTermsFound(flexed.fit, withFlexure, 5.0);

    const model::ModelAnalysis plain = runAndFit("noise=1\nseed=5\n");
    ASSERT_TRUE(plain.fit.ok) << plain.problem;
    EXPECT_EQ(plain.fit.terms.size(), 6u);
}

// A grid of rows of equal altitude over the point list dialog's default
// altitudes (20 to 85) and azimuths (5 to 354).
std::string grid(int rows, int columns) {
    std::string list;
    int number = 1;
    for (int r = 0; r < rows; ++r)
        for (int c = 0; c < columns; ++c)
            list += formatPointLine(number++, 5 + (349.0 * c) / (columns - 1), 20 + (65.0 * r) / (rows - 1)) + "\r\n";
    return list;
}

// Geometric mean of the six base terms' standard errors.
double baseSigma(const model::ModelFit& fit) {
    double logs = 0;
    for (const model::TermEstimate& t : fit.terms) logs += std::log(t.sigma);
    return std::exp(logs / static_cast<double>(fit.terms.size()));
}

TEST_F(ModelClosedLoopTest, SuggestedPointsPinTheTermsDownBetterThanMoreOfTheGrid) {
    const model::AnalyseRequest base{{}, std::vector<Term>{Term::IH, Term::ID, Term::CH, Term::NP, Term::MA, Term::ME}};
    writeAll(data / "grid12.dat", grid(3, 4));
    writeAll(data / "grid24.dat", grid(4, 6));
    double ratios = 0;
    const int seeds = 5;
    for (int seed = 1; seed <= seeds; ++seed) {
        SCOPED_TRACE(seed);
        simulator("seed=" + std::to_string(seed) + "\n");
        freshModel();
        run(data / "grid24.dat");
        const model::ModelAnalysis wide = fit(base);
        ASSERT_TRUE(wide.fit.ok) << wide.problem;

        freshModel();
        run(data / "grid12.dat");
        ModelRequest suggest;
        suggest.count = "12";
        suggest.exportFile = data / "suggested.dat";
        std::ostringstream err;
        ASSERT_EQ(suggestCommand(config.path(), suggest, err), 0) << err.str();
        const std::string suggested = readAll(data / "suggested.dat");
        EXPECT_THAT(suggested, ::testing::StartsWith("Map #  13 ")) << "numbered on from the model's points";
        run(data / "suggested.dat");
        const model::ModelAnalysis mixed = fit(base);
        ASSERT_TRUE(mixed.fit.ok) << mixed.problem;
        ASSERT_EQ(mixed.fit.used, 24);
        ratios += baseSigma(mixed.fit) / baseSigma(wide.fit);
    }
    const double ratio = ratios / seeds;
    std::cout << "mean ratio of the base terms' errors, suggested against grid: " << ratio << "\n";
    // Measured about 0.78 (docs/model.md); the margin is for the sky's turn
    // between exposure and record, which varies with the machine's speed.
    EXPECT_LT(ratio, 0.9);
}

}  // namespace
}  // namespace vantrel::test
