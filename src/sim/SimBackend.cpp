#include "sim/SimBackend.h"

#include "platform/AutomationError.h"
#include "platform/FileSystem.h"
#include "sim/SimObjects.h"

#include <vector>

namespace vantrel::sim {

namespace {

std::shared_ptr<SimObservatory> makeWorld(const SettingsStore& store, const Clock& clock, std::string dataFolder,
                                          const std::function<void(const std::string&)>& report, PlateSolving solving) {
    while (dataFolder.size() > 1 && dataFolder.back() == '/') dataFolder.pop_back();
    std::vector<std::string> problems;
    SimConfig config = loadSimConfig(store, dataFolder, problems);
    FaultScript faults = FaultScript::parse(config.faults, problems, config.seed);
    if (!config.faultLog.empty()) {
        // Not forced to disk: a soak counts these, and a crash may lose the last few.
        faults.onFired([path = config.faultLog](const std::string& what) {
            try {
                fs::appendText(path, what + "\r\n", false);
            } catch (const AutomationError&) {
                // A log that cannot be written must not become a fault of its own.
            }
        });
    }
    solving.settings = loadSolverSettings(store, problems);
    if (report)
        for (const std::string& problem : problems) report(problem);
    auto world = std::make_shared<SimObservatory>(std::move(config), std::move(faults), clock, std::move(dataFolder),
                                                  std::move(solving));
    world->setReport(report);
    return world;
}

}  // namespace

// makeWorld overwrites the default-built SolverSettings from the store and keeps events and
// stopRequested as given.
SimBackend::SimBackend(const SettingsStore& store, const Clock& clock, std::string dataFolder,
                       std::function<void(const std::string&)> report, EventPump* events,
                       std::function<bool()> stopRequested)
    : world_(makeWorld(store, clock, std::move(dataFolder), report,
                       PlateSolving{SolverSettings{}, events, std::move(stopRequested)})) {}

std::unique_ptr<TheSkyObject> SimBackend::createTheSky(const std::string& progId) {
    return std::make_unique<SimTheSky>(world_, progId);
}

std::unique_ptr<TelescopeObject> SimBackend::createTelescope(const std::string& progId) {
    return std::make_unique<SimTelescope>(world_, progId);
}

std::unique_ptr<CameraObject> SimBackend::createCamera(const std::string& progId) {
    return std::make_unique<SimCamera>(world_, progId);
}

std::unique_ptr<ImageObject> SimBackend::createImage(const std::string& progId) {
    return std::make_unique<SimImageObject>(world_, progId);
}

std::unique_ptr<DomeObject> SimBackend::createDome(const std::string& progId) {
    return std::make_unique<SimDome>(world_, progId);
}

DevicePositions SimBackend::positions() {
    DevicePositions now;
    const MountReading mount = world_->mountReading();
    now.mount = DevicePositions::AzAlt{mount.azDeg, mount.altDeg};
    now.domeAz = world_->domeAzimuth();
    // A fork mount leaves pierSide at its default, since only "gem" has a side to tell.
    if (world_->config().mountType == "gem")
        now.pierSide = world_->flipped() ? DevicePositions::PierSide::East : DevicePositions::PierSide::West;
    return now;
}

MotionRates SimBackend::motionRates() {
    const SimConfig& config = world_->config();
    MotionRates rates;
    rates.slewRate = config.slewRate;
    rates.domeRate = config.domeRate;
    rates.slitWidth = config.slitWidth;
    rates.flipSeconds = config.flipSeconds;
    rates.germanMount = config.mountType == "gem";
    return rates;
}

std::optional<double> SimBackend::observatorySeconds() { return world_->clock().seconds(); }

}  // namespace vantrel::sim
