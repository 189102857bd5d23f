#include "model/ModelFit.h"

#include <erfa.h>
#include <erfam.h>
#include <gmock/gmock.h>

#include <cmath>
#include <map>
#include <random>

namespace vantrel::model {
namespace {

constexpr double kDeg = ERFA_DPI / 180.0;

// Points spread over the sky an observatory at 51.5 N sees, offset by the
// model `values` plus normal noise of `noise` arc seconds on each axis. On a
// German mount, points west of the meridian are on the flipped side.
std::vector<ModelSample> skySamples(const TermValues& values, double noise, int count, bool german, unsigned seed = 7,
                                    double lowDec = -20, double highDec = 80) {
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

constexpr double kArcsec = ERFA_DAS2R;

// A recorded point: the mount at (ha, dec), the solve at the mount's
// coordinates plus (deltaHa, deltaDec) arc seconds, the sidereal time 6 h.
ModelPoint shiftedPoint(double haDeg, double decDeg, double deltaHa, double deltaDec, double latitudeDeg = 51.5) {
    ModelPoint p;
    p.lstHours = 6;
    p.latitudeDeg = latitudeDeg;
    p.mountRaHours = std::fmod(p.lstHours - haDeg / 15 + 48, 24);
    p.mountDecDeg = decDeg;
    double solvedHa = haDeg * kDeg + deltaHa * kArcsec, solvedDec = decDeg * kDeg + deltaDec * kArcsec;
    // Past the pole the same place is reached from its other side.
    if (std::fabs(solvedDec) > ERFA_DPI / 2) {
        solvedDec = std::copysign(ERFA_DPI, solvedDec) - solvedDec;
        solvedHa += ERFA_DPI;
    }
    p.solvedRaHours = std::fmod(p.lstHours - solvedHa / kDeg / 15 + 48, 24);
    p.solvedDecDeg = solvedDec / kDeg;
    return p;
}

TEST(ModelSample, IsTheDifferenceOfTheCoordinatesWithWestTimesCosDec) {
    struct Case {
        const char* name;
        double haDeg, decDeg, deltaHa, deltaDec;
    };
    const Case cases[] = {
        {"small", 75, 30, 120, -75},
        {"five degrees of hour angle", -40, 60, 18000, 0},
        {"across RA 0 h", 89.99, -10, 100, 3},
        {"across hour angle 180", 179.99, 20, 200, -50},
        {"ten degrees both ways", 20, -35, -36000, 36000},
        {"carried over the pole", 10, 89.5, 30, 3600},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ModelPoint p = shiftedPoint(c.haDeg, c.decDeg, c.deltaHa, c.deltaDec);
        p.pierSide = "east";
        const ModelSample s = sampleOf(p);
        EXPECT_NEAR(s.offset.west, c.deltaHa * std::cos(c.decDeg * kDeg), 1e-5);
        EXPECT_NEAR(s.offset.north, c.deltaDec, 1e-5);
        EXPECT_NEAR(s.place.haRad, std::remainder(c.haDeg * kDeg, 2 * ERFA_DPI), 1e-9);
        EXPECT_TRUE(s.place.flipped);
    }
}

TEST(PointedPosition, AddsTheTermsToTheCoordinatesAtAnySize) {
    TermValues values{};
    values[termIndex(Term::IH)] = 36000;  // ten degrees
    values[termIndex(Term::ID)] = -18000;
    const MountPlace place{30 * kDeg, 40 * kDeg, 51.5 * kDeg, false};
    const HaDec pointed = pointedPosition(values, place);
    EXPECT_NEAR(pointed.haRad, 40 * kDeg, 1e-12) << "IH moves the hour angle only";
    EXPECT_NEAR(pointed.decRad, 35 * kDeg, 1e-12);
    // Beyond the pole: Dec 88 + 3 degrees is Dec 89 on the far side.
    TermValues up{};
    up[termIndex(Term::ID)] = 3 * 3600;
    const HaDec over = pointedPosition(up, {-170 * kDeg, 88 * kDeg, 51.5 * kDeg, false});
    EXPECT_NEAR(over.decRad, 89 * kDeg, 1e-12);
    EXPECT_NEAR(over.haRad, 10 * kDeg, 1e-12);
    const SkyShift back = coordinateOffset({-170 * kDeg, 88 * kDeg, 0, false}, over);
    EXPECT_NEAR(back.north, 3 * 3600, 1e-6);
    EXPECT_NEAR(back.west, 0, 1e-6);
}

// A mount never synced: degrees of index error and a rough polar alignment.
// The points are made here by adding the published corrections to the
// coordinates (solved minus mount: dH = IH + CH sec d + NP tan d - MA cos h
// tan d + ME sin h tan d, dd = ID + MA sin h + ME cos h), not by the fit's own
// shapes, with 3" of noise on the sky.
TEST(ModelFit, TermsOfDegreesComeBackFromCoordinateDifferences) {
    const double ih = 5 * 3600, ma = 3600, me = -1800;
    std::mt19937 random(11);
    std::uniform_real_distribution<double> haOf(-100, 100), decOf(-25, 85);
    std::normal_distribution<double> noise(0, 3);
    std::vector<ModelSample> samples;
    for (int i = 0; i < 80; ++i) {
        const double ha = haOf(random), dec = decOf(random);
        const double h = ha * kDeg, d = dec * kDeg;
        const double deltaHa = ih - ma * std::cos(h) * std::tan(d) + me * std::sin(h) * std::tan(d);
        const double deltaDec = ma * std::sin(h) + me * std::cos(h);
        const double west = noise(random), north = noise(random);
        samples.push_back(sampleOf(shiftedPoint(ha, dec, deltaHa + west / std::cos(d), deltaDec + north)));
    }
    const ModelFit fit = fitModel(samples);
    ASSERT_TRUE(fit.ok) << fit.problem;
    const std::map<Term, double> injected = {{Term::IH, ih}, {Term::ID, 0},  {Term::CH, 0},
                                             {Term::NP, 0},  {Term::MA, ma}, {Term::ME, me}};
    ASSERT_EQ(fittedTerms(fit), (std::vector<Term>{Term::IH, Term::ID, Term::CH, Term::NP, Term::MA, Term::ME}));
    for (const TermEstimate& t : fit.terms) {
        SCOPED_TRACE(termName(t.term));
        EXPECT_NEAR(t.value, injected.at(t.term), std::max(3 * t.sigma, 5.0));
    }
    EXPECT_LT(fit.rmsAfter, 1.5 * 3 * std::sqrt(2.0));
}

}  // namespace
}  // namespace vantrel::model
