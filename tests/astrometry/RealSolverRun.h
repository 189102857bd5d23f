#pragma once
// A mapping run on the simulated observatory with astrometry.net solving
// every frame: 1024 x 768 pixels of 8", the camera photographing the
// catalogue, and every picture the run took kept for comparing with the truth.
#include "astrometry/SolveFieldPresence.h"
#include "support/RunFixture.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <memory>
#include <string>
#include <thread>
#include <utility>
#include <vector>

namespace vantrel::test {

class RealSolverRun : public RunFixture {
protected:
    // The simulator's further settings for this run; skips without a solver.
    void startWith(const std::vector<std::pair<std::string, std::string>>& settings) {
        if (const std::string missing = missingSolver(); !missing.empty()) GTEST_SKIP() << missing;
        simSetting("chipWidth", "1024");
        simSetting("chipHeight", "768");
        simSetting("pixelScale", "8");
        for (const auto& [key, value] : settings) simSetting(key, value);
        store.set("Corvane Vantrel II", "Observatory", "solver", "astrometry");
        restartSimulator();
        ctx.settingsDialog.imageScale.set("8");
        ctx.main.exposure.set("10");
        // The solver runs in real time: waits sleep a little rather than spin.
        atWait = [] { std::this_thread::sleep_for(std::chrono::milliseconds(2)); };
        atEvents = [this] {
            if (!ctx.observatory.currentBackend()) return;
            std::shared_ptr<sim::SimImage> image = world().lastImage();
            if (image && std::find(images.begin(), images.end(), image) == images.end()) images.push_back(image);
        };
    }

    std::vector<std::shared_ptr<sim::SimImage>> images;  // in the order taken
};

}  // namespace vantrel::test
