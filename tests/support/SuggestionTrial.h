#pragma once
// One trial of suggested points on the simulated observatory, headless: a
// grid of 24 points against a grid of 12 followed by 12 suggested, each
// fitted with the six base terms. For the closed-loop test and the
// suggestion benchmark.
#include "app/CommandLine.h"
#include "app/HeadlessCommands.h"
#include "app/ModelCommands.h"
#include "model/ModelAnalysis.h"
#include "points/PointLine.h"
#include "support/TempDirs.h"

#include <erfa.h>
#include <erfam.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

namespace vantrel::test {

// The simulator's fast settings for headless runs with small pictures (the
// fit needs only their solves) from a fixed start, then `settings` (more
// "[Simulator]" lines; seed 42 unless they give one).
inline void writeSimulator(const TempDir& config, const std::string& settings) {
    const std::string seed = settings.find("seed=") == std::string::npos ? "seed=42\n" : "";
    writeAll(config / "Corvane Vantrel II.ini",
             "[Simulator]\ntimeScale=300\nchipWidth=300\nchipHeight=200\nstars=200\nstartUtc=2026-12-16T22:00:00\n" +
                 seed + settings + "[Resume]\nmyExposure=2\nCancelTime=\n");
}

// A grid of rows of equal altitude over the point list dialog's default
// altitudes (20 to 85) and azimuths (5 to 354).
inline std::string gridList(int rows, int columns) {
    std::string list;
    int number = 1;
    for (int r = 0; r < rows; ++r)
        for (int c = 0; c < columns; ++c)
            list += formatPointLine(number++, 5 + (349.0 * c) / (columns - 1), 20 + (65.0 * r) / (rows - 1)) + "\r\n";
    return list;
}

// Geometric mean of the fitted terms' standard errors.
inline double geometricSigma(const model::ModelFit& fit) {
    double logs = 0;
    for (const model::TermEstimate& t : fit.terms) logs += std::log(t.sigma);
    return std::exp(logs / static_cast<double>(fit.terms.size()));
}

// The least distance between two positions of a point list, degrees.
inline double closestPair(const std::string& list) {
    std::vector<std::pair<double, double>> spots;
    std::istringstream lines(list);
    for (std::string line; std::getline(lines, line);) {
        const PointLineFields f = parsePointLine(line);
        if (!f.altitude.empty()) spots.emplace_back(std::stod(f.azimuth), std::stod(f.altitude));
    }
    double closest = 180;
    for (std::size_t i = 0; i < spots.size(); ++i)
        for (std::size_t j = i + 1; j < spots.size(); ++j)
            closest = std::min(closest, eraSeps(spots[i].first * ERFA_DD2R, spots[i].second * ERFA_DD2R,
                                                spots[j].first * ERFA_DD2R, spots[j].second * ERFA_DD2R) *
                                            ERFA_DR2D);
    return closest;
}

struct SuggestionTrial {
    model::ModelAnalysis grid;       // 24 points
    model::ModelAnalysis suggested;  // 12 of the grid, then 12 suggested
    // The same with the suggested points' noise from another seed: the
    // simulator's noise follows the count of moves, so with the grid's seed
    // each suggested point repeats the error of a grid point.
    model::ModelAnalysis freshNoise;
    std::string suggestedList;  // as --suggest wrote it
    std::string problem;        // what went wrong; empty when the fits were made
};

// `config` is the store folder of a program whose data folder is `data`
// (environment variable appdata). `mount` "fork" or "gem"; `settings` more
// simulator lines. `freshSeed` 0: no run with fresh noise. `time`: what the
// runs' time comes from (by default the wall clock).
inline SuggestionTrial runSuggestionTrial(const TempDir& config, const TempDir& data, const std::string& mount,
                                          int seed, int freshSeed = 0, const std::string& settings = "",
                                          const HeadlessTime& time = {}) {
    SuggestionTrial trial;
    const model::AnalyseRequest base{{},
                                     std::vector<model::Term>{model::Term::IH, model::Term::ID, model::Term::CH,
                                                              model::Term::NP, model::Term::MA, model::Term::ME}};
    const std::string model = activeModelFile(config.path());
    const auto simulate = [&](int s) {
        writeSimulator(config, "mountType=" + mount + "\nseed=" + std::to_string(s) + "\n" + settings);
    };
    const auto run = [&](const std::string& list) {
        std::ostringstream out, err;
        if (runCommand(config.path(), list, out, err, false, time) != 0)
            trial.problem += "run of " + list + ": " + err.str();
    };
    const auto fit = [&] { return model::analyseModelText(readAll(model), {}, base); };
    writeAll(data / "grid12.dat", gridList(3, 4));
    writeAll(data / "grid24.dat", gridList(4, 6));

    simulate(seed);
    std::filesystem::remove(model);
    run(data / "grid24.dat");
    trial.grid = fit();

    std::filesystem::remove(model);
    run(data / "grid12.dat");
    ModelRequest suggest;
    suggest.count = "12";
    suggest.exportFile = data / "suggested.dat";
    std::ostringstream err;
    if (suggestCommand(config.path(), suggest, err) != 0) {
        trial.problem += "suggest: " + err.str();
        return trial;
    }
    trial.suggestedList = readAll(data / "suggested.dat");
    const std::string twelve = readAll(model);
    run(data / "suggested.dat");
    trial.suggested = fit();
    if (freshSeed != 0) {
        writeAll(model, twelve);
        simulate(freshSeed);
        run(data / "suggested.dat");
        trial.freshNoise = fit();
        if (!trial.freshNoise.fit.ok) trial.problem += "fit with fresh noise: " + trial.freshNoise.problem;
    }
    if (!trial.grid.fit.ok) trial.problem += "grid fit: " + trial.grid.problem;
    if (!trial.suggested.fit.ok) trial.problem += "suggested fit: " + trial.suggested.problem;
    return trial;
}

}  // namespace vantrel::test
