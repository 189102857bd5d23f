// Suggested points against more of a grid on the simulated observatory: for
// each seed and mount, a grid of 12 points followed by 12 suggested against a
// grid of 24, both fitted with the six base terms. Prints each seed's ratio
// of the geometric means of the six standard errors (suggested over grid)
// and, per mount, each term's mean true error |fitted - injected| for both.
// The suggested points are run twice: with the grid's seed, as the
// closed-loop test runs them (their noise then repeats the grid's first 12
// points'), and with noise from another seed.
//
//   suggestion_bench [seeds] [mount...]
//
// Defaults: 10 seeds, fork and gem. Each trial runs 48 points in real time
// (the simulator at 300 times), a few seconds.
#include "support/SuggestionTrial.h"

#include <algorithm>
#include <array>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

using namespace vantrel;

namespace {

// The simulator's default terms.
constexpr std::array<double, model::kBaseTermCount> kInjected = {120, -75, 45, 20, 60, -40};

struct Sums {
    std::array<double, model::kBaseTermCount> error{}, sigma{};
    void add(const model::ModelFit& fit) {
        for (const model::TermEstimate& t : fit.terms) {
            const auto i = static_cast<std::size_t>(model::termIndex(t.term));
            error[i] += std::abs(t.value - kInjected[i]);
            sigma[i] += t.sigma;
        }
    }
};

// The geometric mean of the base terms' standard errors that the places of
// the fitted points give for a noise of 1: the design alone, without the
// scatter of the fit's own estimate of the noise.
double designSigma(const model::ModelAnalysis& a) {
    std::vector<model::MountPlace> places;
    for (std::size_t i = 0; i < a.samples.size(); ++i)
        if (i < a.fit.residuals.size() && !a.fit.residuals[i].excluded) places.push_back(a.samples[i].place);
    std::vector<model::Term> terms;
    for (const model::TermEstimate& t : a.fit.terms) terms.push_back(t.term);
    const model::DesignCovariance c = model::designCovariance(places, terms);
    double logs = 0;
    for (std::size_t i = 0; i < c.size; ++i) logs += std::log(c.at(i, i)) / 2;
    return c.size > 0 ? std::exp(logs / static_cast<double>(c.size)) : 0;
}

}  // namespace

int main(int argc, char** argv) {
    const int seeds = argc > 1 ? std::atoi(argv[1]) : 10;
    std::vector<std::string> mounts;
    for (int i = 2; i < argc; ++i) mounts.emplace_back(argv[i]);
    if (mounts.empty()) mounts = {"fork", "gem"};
    test::TempDir config, data;
    setenv("appdata", data.path().c_str(), 1);
    unsetenv("APPDATA");

    int failures = 0;
    for (const std::string& mount : mounts) {
        Sums grid, suggested, fresh;
        double worst = 0, ratios = 0, worstFresh = 0, freshRatios = 0, worstDesign = 0, designRatios = 0;
        int trials = 0;
        std::printf("%s mount\n  seed  sigma ratio  with fresh noise  design alone  closest pair (deg)\n",
                    mount.c_str());
        for (int seed = 1; seed <= seeds; ++seed) {
            const test::SuggestionTrial t = test::runSuggestionTrial(config, data, mount, seed, seed + 1000);
            if (!t.problem.empty()) {
                std::fprintf(stderr, "seed %d: %s\n", seed, t.problem.c_str());
                ++failures;
                continue;
            }
            const double gridSigma = test::geometricSigma(t.grid.fit);
            const double ratio = test::geometricSigma(t.suggested.fit) / gridSigma;
            const double freshRatio = test::geometricSigma(t.freshNoise.fit) / gridSigma;
            const double designRatio = designSigma(t.suggested) / designSigma(t.grid);
            std::printf("  %4d  %11.3f  %16.3f  %12.3f  %18.1f\n", seed, ratio, freshRatio, designRatio,
                        test::closestPair(t.suggestedList));
            worstDesign = std::max(worstDesign, designRatio);
            designRatios += designRatio;
            std::fflush(stdout);
            worst = std::max(worst, ratio);
            ratios += ratio;
            worstFresh = std::max(worstFresh, freshRatio);
            freshRatios += freshRatio;
            ++trials;
            grid.add(t.grid.fit);
            suggested.add(t.suggested.fit);
            fresh.add(t.freshNoise.fit);
        }
        if (trials == 0) continue;
        std::printf(
            "  sigma ratio over %d seeds: mean %.3f, worst %.3f; with fresh noise mean %.3f, worst %.3f; design "
            "alone mean %.3f, worst %.3f\n",
            trials, ratios / trials, worst, freshRatios / trials, worstFresh, designRatios / trials, worstDesign);
        std::printf(
            "  mean true error and sigma (arcsec), 24-grid against 12 + 12 suggested (and with fresh noise)\n"
            "  term   error: grid  suggested  fresh   sigma: grid  suggested  fresh\n");
        for (int i = 0; i < model::kBaseTermCount; ++i) {
            const auto k = static_cast<std::size_t>(i);
            std::printf("  %-4s  %12.2f  %9.2f  %5.2f  %12.2f  %9.2f  %5.2f\n", model::termName(model::termAt(i)),
                        grid.error[k] / trials, suggested.error[k] / trials, fresh.error[k] / trials,
                        grid.sigma[k] / trials, suggested.sigma[k] / trials, fresh.sigma[k] / trials);
        }
    }
    return failures == 0 ? 0 : 1;
}
