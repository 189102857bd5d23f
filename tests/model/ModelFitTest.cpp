#include "model/ModelFit.h"

#include <erfa.h>
#include <erfam.h>
#include <gmock/gmock.h>

#include <cmath>
#include <random>

namespace vantrel::model {
namespace {

constexpr double kDeg = ERFA_DPI / 180.0;

// Points spread over the sky an observatory at 51.5 N sees, offset by the
// model `values` plus normal noise of `noise` arc seconds on each axis. On a
// German mount, points west of the meridian are on the flipped side.
std::vector<ModelSample> skySamples(const TermValues& values, double noise, int count, bool german,
                                    unsigned seed = 7, double lowDec = -20, double highDec = 80) {
    std::mt19937 random(seed);
    std::uniform_real_distribution<double> ha(-90, 90), dec(lowDec, highDec);
    std::normal_distribution<double> jitter(0, noise);
    std::vector<ModelSample> samples;
    for (int i = 0; i < count; ++i) {
        ModelSample s;
        s.place = {ha(random) * kDeg, dec(random) * kDeg, 51.5 * kDeg, false};
        s.place.flipped = german && s.place.haRad >= 0;
        const SkyShift model = modelShift(values, s.place);
        s.offset = {model.west + (noise > 0 ? jitter(random) : 0), model.north + (noise > 0 ? jitter(random) : 0)};
        samples.push_back(s);
    }
    return samples;
}

TermValues baseTerms() {
    TermValues v{};
    v[termIndex(Term::IH)] = 120;
    v[termIndex(Term::ID)] = -75;
    v[termIndex(Term::CH)] = 45;
    v[termIndex(Term::NP)] = 20;
    v[termIndex(Term::MA)] = 60;
    v[termIndex(Term::ME)] = -40;
    return v;
}

std::vector<Term> fittedTerms(const ModelFit& fit) {
    std::vector<Term> terms;
    for (const TermEstimate& t : fit.terms) terms.push_back(t.term);
    return terms;
}

TEST(ModelFit, GivesBackTheInjectedBaseTermsOnForkAndGermanMounts) {
    for (bool german : {false, true}) {
        SCOPED_TRACE(german ? "german" : "fork");
        const TermValues injected = baseTerms();
        const ModelFit fit = fitModel(skySamples(injected, 3, 40, german));
        ASSERT_TRUE(fit.ok) << fit.problem;
        ASSERT_EQ(fittedTerms(fit), (std::vector<Term>{Term::IH, Term::ID, Term::CH, Term::NP, Term::MA, Term::ME}));
        for (const TermEstimate& t : fit.terms) {
            SCOPED_TRACE(termName(t.term));
            EXPECT_NEAR(t.value, injected[termIndex(t.term)], std::max(3 * t.sigma, 5.0));
            EXPECT_GT(t.sigma, 0);
        }
        EXPECT_GT(fit.rmsBefore, 100);
        EXPECT_GE(fit.rmsAfter, 0.7 * 3 * std::sqrt(2.0));
        EXPECT_LE(fit.rmsAfter, 1.5 * 3 * std::sqrt(2.0));
        EXPECT_NEAR(fit.populationSd, fit.rmsAfter * std::sqrt(40.0 / 34.0), 1e-9);
    }
}

TEST(ModelFit, EveryOptionalTermInjectedAloneIsChosenAndFound) {
    // On a German mount: on a fork, DAF is NP and HCEC together and cannot be told from them.
    for (int i = kBaseTermCount; i < kTermCount; ++i) {
        const Term term = termAt(i);
        SCOPED_TRACE(termName(term));
        TermValues injected = baseTerms();
        injected[static_cast<std::size_t>(i)] = 40;
        const ModelFit fit = fitModel(skySamples(injected, 1, 60, true, 11));
        ASSERT_TRUE(fit.ok) << fit.problem;
        const std::vector<Term> terms = fittedTerms(fit);
        ASSERT_THAT(terms, ::testing::Contains(term));
        EXPECT_EQ(terms.size(), 7u) << "only the injected term joins the base six";
        for (const TermEstimate& t : fit.terms)
            if (t.term == term) {
                EXPECT_NEAR(t.value, 40, std::max(3 * t.sigma, 2.0));
            }
    }
}

TEST(ModelFit, NoiseAloneNeverBringsInAnOptionalTerm) {
    for (unsigned seed = 1; seed <= 20; ++seed) {
        SCOPED_TRACE(seed);
        const ModelFit fit = fitModel(skySamples(baseTerms(), 3, 40, seed % 2 == 0, seed));
        ASSERT_TRUE(fit.ok) << fit.problem;
        EXPECT_EQ(fit.terms.size(), 6u);
    }
}

TEST(ModelFit, TermsAreNeverMoreThanAThirdOfThePoints) {
    // Nine points: three base terms, whatever else the data show.
    TermValues injected = baseTerms();
    injected[termIndex(Term::TF)] = 300;
    const ModelFit fit = fitModel(skySamples(injected, 1, 9, false));
    ASSERT_TRUE(fit.ok) << fit.problem;
    EXPECT_EQ(fittedTerms(fit), (std::vector<Term>{Term::IH, Term::ID, Term::CH}));
}

TEST(ModelFit, AFixedSetIsFittedAsGiven) {
    FitOptions options;
    options.terms = std::vector<Term>{Term::ID, Term::IH};
    TermValues injected{};
    injected[termIndex(Term::IH)] = 30;
    injected[termIndex(Term::ID)] = -10;
    const ModelFit fit = fitModel(skySamples(injected, 0, 5, false), options);
    ASSERT_TRUE(fit.ok) << fit.problem;
    ASSERT_EQ(fittedTerms(fit), (std::vector<Term>{Term::ID, Term::IH}));
    EXPECT_NEAR(fit.terms[0].value, -10, 1e-6);
    EXPECT_NEAR(fit.terms[1].value, 30, 1e-6);
    EXPECT_NEAR(fit.rmsAfter, 0, 1e-6);
}

TEST(ModelFit, TooFewPointsOrTermsThatCannotBeToldApartGiveNoFit) {
    struct Case {
        const char* name;
        int points;
        std::optional<std::vector<Term>> terms;
        double lowDec, highDec;
        const char* problem;
    };
    const Case cases[] = {
        {"two points", 2, std::nullopt, -20, 80, "2 points are too few for a fit: at least 3 are needed."},
        {"no points", 0, std::nullopt, -20, 80, "0 points are too few for a fit: at least 3 are needed."},
        {"as many points as terms", 3, std::vector<Term>{Term::IH, Term::ID, Term::MA}, -20, 80,
         "3 points are too few for 3 terms: at least 4 are needed."},
        {"one declination", 10, std::vector<Term>{Term::IH, Term::CH}, 30, 30,
         "These points cannot tell IH and CH apart: leave out a term or add points elsewhere on the sky."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        FitOptions options;
        options.terms = c.terms;
        const ModelFit fit = fitModel(skySamples(baseTerms(), 1, c.points, false, 3, c.lowDec, c.highDec), options);
        EXPECT_FALSE(fit.ok);
        EXPECT_EQ(fit.problem, c.problem);
    }
}

TEST(ModelFit, AWildPointIsFlaggedAndLeavingItOutRestoresTheFit) {
    std::vector<ModelSample> samples = skySamples(baseTerms(), 2, 40, false);
    samples[17].offset.west += 400;
    const ModelFit flagged = fitModel(samples);
    ASSERT_TRUE(flagged.ok);
    EXPECT_TRUE(flagged.residuals[17].outlier);
    EXPECT_FALSE(flagged.residuals[17].excluded);
    EXPECT_EQ(flagged.used, 40);

    FitOptions options;
    options.excluded.assign(40, false);
    options.excluded[17] = true;
    const ModelFit clean = fitModel(samples, options);
    ASSERT_TRUE(clean.ok);
    EXPECT_EQ(clean.used, 39);
    EXPECT_TRUE(clean.residuals[17].excluded);
    EXPECT_FALSE(clean.residuals[17].outlier) << "an excluded point is no outlier of the fit";
    EXPECT_GT(std::hypot(clean.residuals[17].after.west, clean.residuals[17].after.north), 350)
        << "its residual is still shown against the new fit";
    EXPECT_LT(clean.rmsAfter, 0.5 * flagged.rmsAfter);
    EXPECT_NEAR(clean.terms[0].value, 120, 5);
    // A weight of zero leaves a point out just as an exclusion does.
    FitOptions weighted;
    weighted.weights.assign(40, 1.0);
    weighted.weights[17] = 0;
    EXPECT_DOUBLE_EQ(fitModel(samples, weighted).terms[0].value, clean.terms[0].value);
}

TEST(ModelFit, TermsThatMoveTogetherAreNamed) {
    // Near the equator sec and tan of the declination look alike: CH and NP blur.
    FitOptions options;
    options.terms = std::vector<Term>{Term::IH, Term::CH, Term::NP};
    const ModelFit fit = fitModel(skySamples(baseTerms(), 1, 30, false, 5, 0, 10), options);
    ASSERT_TRUE(fit.ok) << fit.problem;
    bool named = false;
    for (const Correlation& c : fit.correlated)
        named = named || (c.first == Term::CH && c.second == Term::NP && std::abs(c.value) > kStrongCorrelation);
    EXPECT_TRUE(named);
    const ModelFit wide = fitModel(skySamples(baseTerms(), 1, 30, false, 5, -20, 80), options);
    for (const Correlation& c : wide.correlated) EXPECT_FALSE(c.first == Term::CH && c.second == Term::NP);
}

TEST(ModelSample, IsTheSolvedPositionOnTheTangentPlaneAtTheMounts) {
    struct Case {
        double mountRaHours, mountDecDeg, lstHours, west, north;
    };
    const Case cases[] = {{5.0, 30.0, 7.0, 120.0, -75.0}, {23.99, 89.95, 0.5, -400.0, 250.0},
                          {0.01, -10.0, 23.9, 3.0, 0.0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.mountDecDeg);
        const double mountHa = (c.lstHours - c.mountRaHours) * 15 * kDeg;
        double solvedHa = 0, solvedDec = 0;
        eraTpsts(c.west / 206264.80624709636, c.north / 206264.80624709636, mountHa, c.mountDecDeg * kDeg, &solvedHa,
                 &solvedDec);
        ModelPoint p;
        p.mountRaHours = c.mountRaHours;
        p.mountDecDeg = c.mountDecDeg;
        p.lstHours = c.lstHours;
        p.latitudeDeg = 51.5;
        p.solvedRaHours = std::fmod(c.lstHours - solvedHa / kDeg / 15 + 48, 24);
        p.solvedDecDeg = solvedDec / kDeg;
        p.pierSide = "east";
        const ModelSample s = sampleOf(p);
        EXPECT_NEAR(s.offset.west, c.west, 1e-6);
        EXPECT_NEAR(s.offset.north, c.north, 1e-6);
        EXPECT_NEAR(s.place.haRad, std::remainder(mountHa, 2 * ERFA_DPI), 1e-12);
        EXPECT_TRUE(s.place.flipped);
    }
}

}  // namespace
}  // namespace vantrel::model
