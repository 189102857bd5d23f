// A fit of 1,000 recorded points with the term choice trying all eight
// optional terms on top of the six base ones: what the pointing-model report
// and a refit after an exclusion cost.
#include "model/ModelFit.h"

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

}  // namespace

BENCHMARK_MAIN();
