// The closed loop: a real headless run on the simulated observatory records
// its points, and the fit gives back the pointing terms the simulator injected.
#include "app/HeadlessCommands.h"
#include "app/ModelCommands.h"
#include "model/ModelAnalysis.h"
#include "platform/SettingsStore.h"
#include "points/PointLine.h"
#include "support/SteppedTime.h"
#include "support/SuggestionTrial.h"
#include "support/TempDirs.h"

#include <erfa.h>
#include <erfam.h>
#include <gmock/gmock.h>
#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <iostream>
#include <map>
#include <sstream>

namespace vantrel::test {
namespace {

using model::Term;

constexpr double kDegToRad = ERFA_DD2R;

class ModelClosedLoopTest : public ::testing::Test {
protected:
    // A fixed seed, a fixed simulated start and time that moves on only as
    // the run waits, so that every run sees the same sky at the same steps
    // on any machine, however busy, and a failure can be replayed.
    ModelClosedLoopTest() {
        setenv("appdata", data.path().c_str(), 1);
        unsetenv("APPDATA");
    }

    void simulator(const std::string& settings) { writeSimulator(config, settings); }
    void freshModel() { std::filesystem::remove(activeModelFile(config.path())); }
    // What the run said on standard error.
    std::string run(const std::string& listFile) {
        std::ostringstream out, err;
        EXPECT_EQ(runCommand(config.path(), listFile, out, err, false, time.time()), 0) << err.str();
        return err.str();
    }
    model::ModelAnalysis fit(const model::AnalyseRequest& request = {}) {
        return model::analyseModelText(readAll(activeModelFile(config.path())), {}, request);
    }

    // Runs 40 points spread over the sky with these simulator settings and
    // fits the model file the run recorded.
    model::ModelAnalysis runAndFit(const std::string& settings, const model::AnalyseRequest& request = {}) {
        simulator(settings);
        std::string list;
        for (int i = 0; i < 40; ++i) list += formatPointLine(i + 1, 10 + (i * 37) % 340, 25 + (i * 13) % 55) + "\r\n";
        writeAll(data / "list.dat", list);
        freshModel();
        said = run(data / "list.dat");
        return fit(request);
    }

    TempDir config, data;
    SteppedTime time;
    std::string said;  // by the last run, on standard error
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

// A mount never synced, German, at latitude 45: degrees of index error and a
// rough polar alignment.
TEST_F(ModelClosedLoopTest, TermsOfDegreesComeBackOnAGermanMount) {
    const model::ModelAnalysis a =
        runAndFit("mountType=gem\nlatitude=45\nIH=18000\nID=-2500\nCH=-1200\nNP=400\nMA=3000\nME=-2000\nnoise=3\n");
    ASSERT_TRUE(a.fit.ok) << a.problem;
    ASSERT_EQ(a.fit.used, 40);
    expectTermsFound(
        a.fit,
        {{Term::IH, 18000}, {Term::ID, -2500}, {Term::CH, -1200}, {Term::NP, 400}, {Term::MA, 3000}, {Term::ME, -2000}},
        5.0);
}

// Simulator settings for a mount with only these base terms and no noise.
std::string onlyTerms(const std::map<std::string, double>& given) {
    std::string settings = "noise=0\n";
    for (const char* name : {"IH", "ID", "CH", "NP", "MA", "ME"})
        settings += std::string(name) + "=" + std::to_string(given.count(name) ? given.at(name) : 0.0) + "\n";
    return settings;
}

// An index error in hour angle moves the hour angle only, at any size.
TEST_F(ModelClosedLoopTest, FiveDegreesOfIndexErrorMoveOnlyTheHourAngle) {
    const model::ModelAnalysis a = runAndFit(onlyTerms({{"IH", 18000}}) + "mountType=gem\n");
    ASSERT_EQ(a.contents.records.size(), 40u);
    for (const model::ModelRecord& r : a.contents.records) {
        SCOPED_TRACE(r.line);
        const ModelPoint& p = r.point;
        // The simulated solve's own jitter, 1" an axis, is clipped at 3".
        const double jitter = 3.0 + 0.01;
        EXPECT_NEAR(p.solvedDecDeg, p.mountDecDeg, jitter / 3600);
        // Solved minus mount hour angle is mount RA minus solved RA.
        const double deltaHa = std::remainder(p.mountRaHours - p.solvedRaHours, 24.0) * 15 * 3600;
        EXPECT_NEAR((deltaHa - 18000) * std::cos(p.mountDecDeg * 3.14159265358979323846 / 180), 0, jitter);
    }
}

// The point's time is its exposure's middle: a slow solve or a fast clock
// does not turn the sky under it.
TEST_F(ModelClosedLoopTest, APolarAxisOffComesBackWithinASecondOfArc) {
    const model::ModelAnalysis a = runAndFit(onlyTerms({{"MA", 3000}, {"ME", -2000}}) + "mountType=gem\n");
    ASSERT_TRUE(a.fit.ok) << a.problem;
    // The other terms are 0 within the simulated solve's own jitter.
    int found = 0;
    for (const model::TermEstimate& t : a.fit.terms) {
        SCOPED_TRACE(model::termName(t.term));
        if (t.term != Term::MA && t.term != Term::ME) continue;
        EXPECT_NEAR(t.value, t.term == Term::MA ? 3000 : -2000, 1.0);
        ++found;
    }
    EXPECT_EQ(found, 2);
}

// Fit, put in use, run again: every slew is corrected, so the optics land
// on the list's positions, and the model file still records the mount's raw
// positions, so the second run fits the simulator's own terms again.
TEST_F(ModelClosedLoopTest, AModelInUseLandsTheOpticsOnTheTargetsAndStillRecordsRawOffsets) {
    const std::string settings =
        "mountType=gem\nlatitude=45\nIH=1800\nID=-400\nCH=-300\nNP=100\nMA=600\nME=-450\nnoise=3\n";
    const std::map<Term, double> injected = {{Term::IH, 1800}, {Term::ID, -400}, {Term::CH, -300},
                                             {Term::NP, 100},  {Term::MA, 600},  {Term::ME, -450}};
    const model::ModelAnalysis first = runAndFit(settings);
    ASSERT_TRUE(first.fit.ok) << first.problem;
    std::ostringstream out, err;
    ModelRequest use;
    ASSERT_EQ(useModelCommand(config.path(), use, out, err), 0) << err.str();
    EXPECT_THAT(out.str(),
                ::testing::EndsWith("Model in use: 6 terms, RMS " + out.str().substr(out.str().rfind(' ') + 1)));
    EXPECT_THAT(out.str(), ::testing::StartsWith("IH "));

    const model::ModelAnalysis second = runAndFit(settings);
    ASSERT_TRUE(second.fit.ok) << second.problem;
    EXPECT_THAT(said, ::testing::StartsWith("Model in use: 6 terms, RMS "));
    ASSERT_EQ(second.fit.used, 40);
    expectTermsFound(second.fit, injected, 5.0);
    // Where the optics really pointed (the solve) against the list's own
    // positions as they were when the slew ended (the mount tracks from
    // there; when that was follows from the RA it keeps and the hour angle
    // it was sent to): seconds of arc, where the raw mount is off by minutes.
    std::string problem;
    const std::optional<model::ModelInUse> inUse = modelInUse(SettingsStore(config.path()), problem);
    ASSERT_TRUE(inUse) << problem;
    std::vector<double> misses;
    for (std::size_t i = 0; i < second.contents.records.size(); ++i) {
        const ModelPoint& p = second.contents.records[i].point;
        const double az = 10 + (i * 37) % 340, alt = 25 + (i * 13) % 55;
        model::HaDec target;
        eraAe2hd(az * kDegToRad, alt * kDegToRad, 45 * kDegToRad, &target.haRad, &target.decRad);
        const model::HaDec sent = model::mountPositionFor(inUse->values(), target, 45 * kDegToRad, true);
        const double lstAtArrival = p.mountRaHours * 15 * kDegToRad + sent.haRad;
        double wanted[3], solved[3];
        eraS2c(lstAtArrival - target.haRad, target.decRad, wanted);
        eraS2c(p.solvedRaHours * 15 * kDegToRad, p.solvedDecDeg * kDegToRad, solved);
        misses.push_back(eraSepp(wanted, solved) / ERFA_DAS2R);
    }
    std::sort(misses.begin(), misses.end());
    EXPECT_LT(misses[misses.size() / 2], 10) << "median miss with the model in use";

    ModelRequest off;
    off.modelFile = "off";
    ASSERT_EQ(useModelCommand(config.path(), off, out, err), 0) << err.str();
    EXPECT_FALSE(modelInUse(SettingsStore(config.path()), problem));
}

// The check's points as its file holds them: target az/alt and error.
struct CheckLine {
    double azDeg, altDeg, errorArcsec;
};

std::vector<CheckLine> newestCheckFile(const std::string& folder, std::string& path) {
    path.clear();
    for (const auto& entry : std::filesystem::directory_iterator(folder)) {
        const std::string name = entry.path().filename().string();
        if (name.rfind("pointing-check-", 0) == 0 && entry.path().string() > path) path = entry.path().string();
    }
    std::vector<CheckLine> lines;
    std::istringstream in(readAll(path));
    std::string line;
    std::getline(in, line);
    EXPECT_EQ(line, "utc,targetRaHours,targetDecDeg,solvedRaHours,solvedDecDeg,errorArcsec,azDeg,altDeg,image\r");
    while (std::getline(in, line)) {
        std::vector<std::string> f;
        std::istringstream fields(line);
        for (std::string field; std::getline(fields, field, ',');) f.push_back(field);
        if (f.size() >= 9) lines.push_back({std::stod(f[6]), std::stod(f[7]), std::stod(f[5])});
    }
    return lines;
}

double medianOf(std::vector<double> v) {
    std::sort(v.begin(), v.end());
    return v.size() % 2 ? v[v.size() / 2] : (v[v.size() / 2 - 1] + v[v.size() / 2]) / 2;
}

// "Pointing check: median 3.8″, ..." -> 3.8
double printedMedian(const std::string& out) {
    const std::string lead = "Pointing check: median ";
    const std::size_t at = out.find(lead);
    if (at == std::string::npos) return -1;
    return std::stod(out.substr(at + lead.size()));
}

// Fit, put in use, check: the optics land within the model's scatter. The
// same check without the model shows the mount's raw error, each point as the
// simulator's own terms put it there.
TEST_F(ModelClosedLoopTest, APointingCheckPassesWithTheModelInUseAndShowsTheRawErrorWithout) {
    const std::string settings =
        "mountType=gem\nlatitude=45\nIH=1800\nID=-400\nCH=-300\nNP=100\nMA=600\nME=-450\nnoise=3\n";
    model::TermValues injected{};
    for (const auto& [term, value] : std::map<Term, double>{
             {Term::IH, 1800}, {Term::ID, -400}, {Term::CH, -300}, {Term::NP, 100}, {Term::MA, 600}, {Term::ME, -450}})
        injected[static_cast<std::size_t>(model::termIndex(term))] = value;
    ASSERT_TRUE(runAndFit(settings).fit.ok);
    std::ostringstream out, err;
    ASSERT_EQ(useModelCommand(config.path(), ModelRequest{}, out, err), 0) << err.str();
    const std::string modelFile = activeModelFile(config.path());
    const std::string recorded = readAll(modelFile);
    const std::string folder = std::filesystem::path(modelFile).parent_path().string();

    std::ostringstream checkOut, checkErr;
    EXPECT_EQ(checkPointingCommand(config.path(), "12", checkOut, checkErr, time.time()), 0)
        << checkOut.str() << checkErr.str();
    EXPECT_THAT(checkErr.str(), ::testing::StartsWith("Model in use: 6 terms, RMS "));
    EXPECT_THAT(checkOut.str(), ::testing::HasSubstr("Check 12 of 12: az "));
    EXPECT_THAT(checkOut.str(), ::testing::EndsWith("Pointing check passed.\r\n"));
    std::string file;
    std::vector<CheckLine> corrected = newestCheckFile(folder, file);
    ASSERT_EQ(corrected.size(), 12u) << file;
    std::vector<double> errors;
    for (const CheckLine& l : corrected) errors.push_back(l.errorArcsec);
    EXPECT_LT(medianOf(errors), 10);
    EXPECT_NEAR(printedMedian(checkOut.str()), medianOf(errors), 0.051) << "the printed median is the file's";
    EXPECT_EQ(readAll(modelFile), recorded) << "the check added nothing to the model file";

    ModelRequest off;
    off.modelFile = "off";
    ASSERT_EQ(useModelCommand(config.path(), off, out, err), 0) << err.str();
    std::ostringstream rawOut, rawErr;
    EXPECT_EQ(checkPointingCommand(config.path(), "12", rawOut, rawErr, time.time()), 1)
        << rawOut.str() << rawErr.str();
    EXPECT_THAT(rawOut.str(), ::testing::EndsWith("over 12 points.\r\nNo pointing model in use.\r\n"));
    std::string rawFile;
    const std::vector<CheckLine> raw = newestCheckFile(folder, rawFile);
    ASSERT_NE(rawFile, file);
    ASSERT_EQ(raw.size(), 12u) << rawFile;
    errors.clear();
    for (const CheckLine& l : raw) {
        errors.push_back(l.errorArcsec);
        // Sent uncorrected, the optics land where the simulator's terms put them.
        model::MountPlace place;
        eraAe2hd(l.azDeg * kDegToRad, l.altDeg * kDegToRad, 45 * kDegToRad, &place.haRad, &place.decRad);
        place.latitudeRad = 45 * kDegToRad;
        place.flipped = place.haRad >= 0;
        const model::HaDec optics = model::pointedPosition(injected, place);
        const double truth = eraSeps(place.haRad, place.decRad, optics.haRad, optics.decRad) / ERFA_DAS2R;
        EXPECT_NEAR(l.errorArcsec, truth, 15) << "az " << l.azDeg << " alt " << l.altDeg;
    }
    EXPECT_GT(medianOf(errors), 300) << "the raw error: hundreds of arc seconds";
    EXPECT_NEAR(printedMedian(rawOut.str()), medianOf(errors), 0.051);
    EXPECT_EQ(readAll(modelFile), recorded);
}

// What --predict says of a list before the night is what the fit of that
// night's points says after it.
TEST_F(ModelClosedLoopTest, PredictedSigmasAreThoseTheRunsFitGets) {
    for (const char* mount : {"fork", "gem"})
        for (const char* seed : {"seed=5\n", "seed=11\n"}) {
            SCOPED_TRACE(std::string(mount) + " " + seed);
            const model::ModelAnalysis a = runAndFit(std::string("mountType=") + mount + "\nnoise=3\n" + seed);
            ASSERT_TRUE(a.fit.ok) << a.problem;
            ASSERT_EQ(a.fit.terms.size(), 6u);
            ModelRequest predict;
            predict.modelFile = data / "list.dat";
            predict.noise = "3";
            std::ostringstream out, err;
            ASSERT_EQ(predictCommand(config.path(), predict, out, err), 0) << err.str();
            std::istringstream lines(out.str());
            for (const model::TermEstimate& fitted : a.fit.terms) {
                std::string name;
                double sigma = 0;
                ASSERT_TRUE(lines >> name >> sigma) << out.str();
                EXPECT_EQ(name, model::termName(fitted.term));
                EXPECT_GT(sigma, fitted.sigma / 1.5) << name;
                EXPECT_LT(sigma, fitted.sigma * 1.5) << name;
            }
        }
}

// A run that may stop once the model is good enough does, in list order and
// in the informative order; the fit then knows every term that well, and
// the rows not visited are in the unmapped-points file.
TEST_F(ModelClosedLoopTest, ARunEndsOnceEveryTermIsKnownWellEnough) {
    simulator("mountType=gem\nnoise=3\n");
    GenerateRequest grid{data / "grid.dat", {{"density", "14"}}};
    std::ostringstream generated;
    ASSERT_EQ(generateCommand(config.path(), grid, generated), 0) << generated.str();
    std::size_t rows = 0;
    for (char c : readAll(data / "grid.dat")) rows += c == '\n';
    ASSERT_GT(rows, 60u);
    std::vector<int> pointsNeeded;
    for (const char* order : {"0", "1"}) {
        SCOPED_TRACE(std::string("informative ") + order);
        simulator(std::string("mountType=gem\nnoise=3\n[Run]\nstopAtSigma=1.5\ninformativeOrder=") + order + "\n");
        freshModel();
        std::ostringstream out, err;
        ASSERT_EQ(runCommand(config.path(), data / "grid.dat", out, err, false, time.time()), 0) << err.str();
        const std::string lead = "Model good enough: every term within 1.5\u2033 after ";
        const std::size_t at = out.str().find(lead);
        ASSERT_NE(at, std::string::npos) << out.str();
        const int points = std::stoi(out.str().substr(at + lead.size()));
        pointsNeeded.push_back(points);
        EXPECT_THAT(out.str().substr(at), ::testing::HasSubstr(" points.\r\nMapping complete.\r\nEnd: "));
        const model::ModelAnalysis a = fit();
        ASSERT_TRUE(a.fit.ok) << a.problem;
        EXPECT_EQ(a.fit.used, points);
        EXPECT_LT(static_cast<std::size_t>(points), rows) << "ended early";
        for (const model::TermEstimate& t : a.fit.terms) EXPECT_LE(t.sigma, 1.5) << model::termName(t.term);
        std::size_t unmapped = 0;
        for (const auto& entry : std::filesystem::recursive_directory_iterator(data.path()))
            if (entry.path().filename().string().find("nmapped") != std::string::npos)
                for (char c : readAll(entry.path().string())) unmapped += c == '\n';
        EXPECT_GE(unmapped, rows - static_cast<std::size_t>(points)) << "the rows left open are written";
    }
    ASSERT_EQ(pointsNeeded.size(), 2u);
    EXPECT_LT(pointsNeeded[1], pointsNeeded[0]) << "the informative order needs fewer points than the list's";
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

// Five seeds on a fork; the ten-seed sweep over both mounts, with the true
// errors, is bench/SuggestionBench.
TEST_F(ModelClosedLoopTest, SuggestedPointsPinTheTermsDownBetterThanMoreOfTheGrid) {
    double ratios = 0;
    const int seeds = 5;
    for (int seed = 1; seed <= seeds; ++seed) {
        SCOPED_TRACE(seed);
        const SuggestionTrial t = runSuggestionTrial(config, data, "fork", seed, 0, "", time.time());
        ASSERT_EQ(t.problem, "");
        EXPECT_THAT(t.suggestedList, ::testing::StartsWith("Map #  13 ")) << "numbered on from the model's points";
        ASSERT_EQ(t.suggested.fit.used, 24);
        // Twelve over this sky keep about 11 degrees apart, not piled up
        // where the fitted terms alone would put them.
        EXPECT_GT(closestPair(t.suggestedList), 10);
        ratios += geometricSigma(t.suggested.fit) / geometricSigma(t.grid.fit);
    }
    const double ratio = ratios / seeds;
    std::cout << "mean ratio of the base terms' errors, suggested against grid: " << ratio << "\n";
    // 0.81 on this stepped time; the bench's runs on the wall clock measured
    // 0.76 and 0.82 (docs/model.md).
    EXPECT_LT(ratio, 0.9);
}

}  // namespace
}  // namespace vantrel::test
