#include "indi/IndiBackend.h"

#include "indi/IndiObjects.h"
#include "indi/PierSide.h"

namespace vantrel::indi {

IndiBackend::IndiBackend(const SettingsStore& store, std::unique_ptr<IndiLink> link, IndiEnvironment env,
                         const std::function<void(const std::string&)>& report) {
    std::vector<std::string> problems;
    IndiSettings settings = loadIndiSettings(store, problems);
    SolverSettings solver = loadSolverSettings(store, problems);
    for (const std::string& problem : problems) report(problem);
    session_ = std::make_shared<IndiSession>(std::move(settings), solver, std::move(link), std::move(env));
}

std::unique_ptr<TheSkyObject> IndiBackend::createTheSky(const std::string& progId) {
    return std::make_unique<IndiTheSky>(session_, progId);
}

std::unique_ptr<TelescopeObject> IndiBackend::createTelescope(const std::string& progId) {
    return std::make_unique<IndiTelescope>(session_, progId);
}

std::unique_ptr<CameraObject> IndiBackend::createCamera(const std::string& progId) {
    return std::make_unique<IndiCamera>(session_, progId);
}

std::unique_ptr<ImageObject> IndiBackend::createImage(const std::string& progId) {
    return std::make_unique<IndiImage>(session_, progId);
}

std::unique_ptr<DomeObject> IndiBackend::createDome(const std::string& progId) {
    if (session_->settings().dome.empty()) return nullptr;
    return std::make_unique<IndiDome>(session_, progId);
}

DevicePositions IndiBackend::positions() {
    session_->pump();
    DevicePositions p;
    if (std::optional<AzAlt> mount = mountAzAlt(*session_))
        p.mount = DevicePositions::AzAlt{mount->azDeg, mount->altDeg};
    const std::string& dome = session_->settings().dome;
    if (!dome.empty()) p.domeAz = session_->tree().number(dome, "ABS_DOME_POSITION", "DOME_ABSOLUTE_POSITION");
    p.pierSide = reportedPierSide(session_->tree(), session_->settings().telescope);
    return p;
}

// The drivers do not tell their speeds: typical rates, and a German mount
// when the mount reports a pier side.
std::optional<std::string> IndiBackend::overlapRefusal() {
    if (session_->settings().autoMap != AutoMapMode::Sync) return std::nullopt;
    return "Solve while slewing is off for this run: with autoMap=sync each point's sync needs a still mount.";
}

MotionRates IndiBackend::motionRates() {
    MotionRates rates;
    rates.germanMount = positions().pierSide.has_value();
    return rates;
}

}  // namespace vantrel::indi
