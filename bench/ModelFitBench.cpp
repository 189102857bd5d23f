// A fit of 1,000 recorded points with the term choice trying all eight
// optional terms on top of the six base ones: what the pointing-model report
// and a refit after an exclusion cost. And choosing 50 new points to add to
// 200 recorded ones when all fourteen terms are fitted. And the corrected
// slew: the mount position for a target with fourteen terms in use.
#include "model/ModelFit.h"
#include "model/ModelInUse.h"
#include "model/PointSuggestion.h"

#include <benchmark/benchmark.h>

#include <cmath>
#include <random>

namespace {

using namespace vantrel::model;

std::vector<ModelSample> recordedSky(int count) {
    TermValues injected{};
    injected[termIndex(Term::IH)] = 120;
    injected[termIndex(Term::ID)] = -75;
    injected[termIndex(Term::CH)] = 45;
    injected[termIndex(Term::NP)] = 20;
    injected[termIndex(Term::MA)] = 60;
    injected[termIndex(Term::ME)] = -40;
    injected[termIndex(Term::TF)] = 25;
    std::mt19937 random(1);
    std::uniform_real_distribution<double> ha(-1.5, 1.5), dec(-0.3, 1.4);
    std::normal_distribution<double> noise(0, 3);
    std::vector<ModelSample> samples;
    for (int i = 0; i < count; ++i) {
        ModelSample s;
        s.place = {ha(random), dec(random), 0.9, false};
        s.place.flipped = s.place.haRad >= 0;
        const SkyShift model = modelShift(injected, s.place);
        s.offset = {model.west + noise(random), model.north + noise(random)};
        samples.push_back(s);
    }
    return samples;
}

void FitWithTermChoice(benchmark::State& state) {
    const std::vector<ModelSample> samples = recordedSky(static_cast<int>(state.range(0)));
    std::size_t terms = 0;
    for (auto _ : state) {
        ModelFit fit = fitModel(samples);
        terms = fit.terms.size();
        benchmark::DoNotOptimize(fit);
    }
    state.counters["terms"] = static_cast<double>(terms);
}
BENCHMARK(FitWithTermChoice)->Arg(40)->Arg(1000)->Unit(benchmark::kMillisecond);

void SuggestFifty(benchmark::State& state) {
    const std::vector<ModelSample> samples = recordedSky(200);
    FitOptions all;
    all.terms = std::vector<Term>{};
    for (int i = 0; i < kTermCount; ++i) all.terms->push_back(termAt(i));
    const ModelFit fit = fitModel(samples, all);
    if (!fit.ok) {
        state.SkipWithError(fit.problem.c_str());
        return;
    }
    vantrel::HorizonProfile limits;
    for (auto& row : limits.limitPoints) row[vantrel::HorizonProfile::Altitude] = 15;
    limits.limitsSet = true;
    SuggestRequest request;
    request.count = 50;
    request.latitudeDeg = 51.5;
    request.german = true;
    std::size_t picked = 0;
    for (auto _ : state) {
        Suggestion s = suggestPoints(samples, fit, limits, request);
        picked = s.points.size();
        benchmark::DoNotOptimize(s);
    }
    state.counters["points"] = static_cast<double>(picked);
}
BENCHMARK(SuggestFifty)->Unit(benchmark::kMillisecond);

}  // namespace

// Each target a new place on the sky, both sides of a German mount, with
// every term in use and degrees of index error and polar misalignment.
void InverseForASlew(benchmark::State& state) {
    TermValues values{};
    const double sizes[kTermCount] = {18000, -2500, -1200, 400, 3000, -2000, 60, 20, 15, 10, 12, -8, 9, -7};
    for (int i = 0; i < kTermCount; ++i) values[static_cast<std::size_t>(i)] = sizes[i];
    std::mt19937 random(3);
    std::uniform_real_distribution<double> ha(-2.5, 2.5), dec(-0.5, 1.5);
    std::vector<HaDec> targets;
    for (int i = 0; i < 1000; ++i) targets.push_back({ha(random), dec(random)});
    std::size_t next = 0;
    for (auto _ : state) {
        const HaDec& target = targets[next++ % targets.size()];
        benchmark::DoNotOptimize(mountPositionFor(values, target, 0.8, true));
    }
}
BENCHMARK(InverseForASlew)->Unit(benchmark::kMicrosecond);

BENCHMARK_MAIN();
