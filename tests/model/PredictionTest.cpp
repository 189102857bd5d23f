// Predicted sigmas against the spread of many fits of simulated offsets, and
// the warnings for lists that leave terms tied.
#include "model/Prediction.h"

#include "model/PointSuggestion.h"

#include <gmock/gmock.h>

#include <cmath>
#include <random>

namespace vantrel::model {
namespace {

constexpr double kLatitude = 45;

// A list as a run would take it: rows of altitude, columns of azimuth.
std::vector<MountPlace> grid(bool german, double lowAlt, double highAlt, double lowAz, double highAz) {
    std::vector<MountPlace> places;
    for (double alt = lowAlt; alt <= highAlt; alt += (highAlt - lowAlt) / 3)
        for (double az = lowAz; az <= highAz; az += (highAz - lowAz) / 7)
            places.push_back(placeAt(az, alt, kLatitude, german));
    return places;
}

// The spread of the fitted values over many nights of Gaussian noise is what
// the predicted sigma must be.
TEST(Prediction, SigmasMatchTheSpreadOfManyFits) {
    for (bool german : {false, true}) {
        SCOPED_TRACE(german ? "german" : "fork");
        const std::vector<MountPlace> places = grid(german, 20, 80, 10, 350);
        const double noise = 3;
        const Prediction predicted = predictSigmas(places, baseTermList(), noise);
        ASSERT_TRUE(predicted.problem.empty()) << predicted.problem;
        ASSERT_EQ(predicted.terms.size(), 6u);

        TermValues truth{};
        truth[termIndex(Term::IH)] = 300, truth[termIndex(Term::ID)] = -200, truth[termIndex(Term::CH)] = 100;
        truth[termIndex(Term::NP)] = 50, truth[termIndex(Term::MA)] = 120, truth[termIndex(Term::ME)] = -80;
        std::mt19937 random(7);
        std::normal_distribution<double> gauss(0, noise);
        constexpr int kNights = 400;
        std::vector<double> sum(6), squares(6);
        FitOptions options;
        options.terms = baseTermList();
        for (int night = 0; night < kNights; ++night) {
            std::vector<ModelSample> samples;
            for (const MountPlace& p : places) {
                SkyShift s = modelShift(truth, p);
                s.west += gauss(random), s.north += gauss(random);
                samples.push_back({p, s});
            }
            const ModelFit fit = fitModel(samples, options);
            ASSERT_TRUE(fit.ok) << fit.problem;
            for (std::size_t i = 0; i < 6; ++i) {
                sum[i] += fit.terms[i].value;
                squares[i] += fit.terms[i].value * fit.terms[i].value;
            }
        }
        for (std::size_t i = 0; i < 6; ++i) {
            SCOPED_TRACE(termName(predicted.terms[i].term));
            const double mean = sum[i] / kNights;
            const double spread = std::sqrt(squares[i] / kNights - mean * mean);
            // 400 nights measure a spread to about 4 %.
            EXPECT_NEAR(predicted.terms[i].sigma / spread, 1.0, 0.12);
        }
        EXPECT_DOUBLE_EQ(predicted.largestSigma(),
                         std::max_element(predicted.terms.begin(), predicted.terms.end(), [](auto& a, auto& b) {
                             return a.sigma < b.sigma;
                         })->sigma);
    }
}

TEST(Prediction, AListOnOneBandOfTheSkyIsWarnedWithWhatWouldHelp) {
    // A fork mount, every point low in the south: the declinations hardly
    // differ, so the index error, collimation and non-perpendicularity
    // (1, sec and tan of the declination in the west) are tied.
    const Prediction band = predictSigmas(grid(false, 20, 35, 150, 210), baseTermList(), 3);
    ASSERT_TRUE(band.problem.empty()) << band.problem;
    ASSERT_FALSE(band.correlated.empty());
    bool poleAdvised = false;
    for (const PredictedCorrelation& c : band.correlated) {
        SCOPED_TRACE(warningText(c));
        EXPECT_GT(std::abs(c.value), kPredictedCorrelation);
        EXPECT_THAT(warningText(c), ::testing::StartsWith(std::string("Warning: ") + termName(c.first) + " and " +
                                                          termName(c.second) + " are correlated ("));
        if (c.remedy == "add points near the pole") poleAdvised = true;
    }
    EXPECT_TRUE(poleAdvised);

    // The whole sky on a German mount, whose flip separates them, leaves nothing tied.
    const Prediction sky = predictSigmas(grid(true, 20, 80, 10, 350), baseTermList(), 3);
    EXPECT_TRUE(sky.correlated.empty()) << (sky.correlated.empty() ? "" : warningText(sky.correlated.front()));
}

TEST(Prediction, TooFewOrTiedPositionsGiveAReason) {
    const std::vector<MountPlace> two = {placeAt(100, 40, kLatitude, false), placeAt(200, 60, kLatitude, false)};
    EXPECT_EQ(predictSigmas(two, baseTermList(), 3).problem,
              "2 positions cannot determine 6 terms: a list needs at least 4.");
    // One place repeated: nothing but its own two offsets is known.
    const std::vector<MountPlace> same(10, placeAt(100, 40, kLatitude, false));
    EXPECT_THAT(predictSigmas(same, baseTermList(), 3).problem, ::testing::StartsWith("These positions cannot tell "));
    EXPECT_EQ(predictSigmas(same, {}, 3).problem, "No terms to predict.");
}

}  // namespace
}  // namespace vantrel::model
