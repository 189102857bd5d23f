#pragma once
// Settings of the simulated observatory: store section "Simulator" of
// application "Corvane Vantrel II". Every key is optional; a value that cannot
// be used falls back to the default with a message naming the key.
#include "model/PointingTerms.h"
#include "solve/StarCatalogue.h"

#include <chrono>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace vantrel {
class SettingsStore;
}

namespace vantrel::sim {

struct SimConfig {
    double timeScale = 20;  // simulated seconds per real second
    // The simulated moment the simulator starts at ("2026-12-16T22:00:00"
    // UTC, key startUtc); none: the clock's own time.
    std::optional<std::chrono::system_clock::time_point> startUtc;
    double latitude = 51.48;         // degrees north
    double longitude = 0;            // degrees east
    std::string mountType = "fork";  // or "gem"
    double slewRate = 4;             // degrees per second, each axis
    double domeRate = 3;             // degrees per second
    double flipSeconds = 60;         // added to a German mount's slew that changes pier side
    double slitWidth = 0;            // degrees; 0: the dome follows every slew
    double minAltitude = 0;          // slews below are refused (last slew error 5)
    double parkAz = 180;
    double parkAlt = 30;
    int chipWidth = 1530;  // unbinned pixels
    int chipHeight = 1020;
    double pixelScale = 1.77;          // unbinned arc seconds per pixel
    std::vector<std::string> filters;  // empty: no filter wheel
    int stars = 60;                    // typical stars caught at 10 s, 1x1, full frame, high up
    int minSolveStars = 8;
    double northAngle = 0;  // position angle of the camera, degrees
    // Pointing error terms, arc seconds, in model::Term order: a modestly
    // misaligned mount, so that a fresh install has a model worth mapping.
    // The terms past ME start at 0.
    model::TermValues terms = {120, -75, 45, 20, 60, -40};
    double noise = 3;  // random pointing noise, arc seconds (1 sigma)
    std::uint64_t seed = 1;
    std::string imageFolder;  // ends in "/"
    std::string faults;
    std::string faultLog;       // a file told of every fault fired; empty: none
    double readoutSeconds = 2;  // added to every exposure
    double solveSeconds = 0;    // simulated seconds a plate solve takes
    // How many of its own saved pictures the simulator keeps; 0 keeps all.
    int keepImages = 200;
    // astrometry.net index files whose stars the camera photographs; a folder
    // without them: the synthetic field alone.
    std::string catalogueFolder = kDefaultIndexFolder;
};

// Reads section "Simulator"; each unusable value is replaced by its default
// and described in `problems`. `dataFolder` is the default data folder
// ("…/Vantrel", no trailing "/"), under which images go by default.
SimConfig loadSimConfig(const SettingsStore& store, const std::string& dataFolder, std::vector<std::string>& problems);

}  // namespace vantrel::sim
