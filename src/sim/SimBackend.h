#pragma once
// The simulated observatory as an observatory backend: the default, so that
// the whole program runs on any machine. One SimObservatory, made with the
// backend, stands behind every object the backend creates.
#include "devices/ObjectFactory.h"
#include "sim/SimObservatory.h"

#include <functional>
#include <memory>
#include <string>

namespace vantrel {
class Clock;
class EventPump;
class SettingsStore;
}  // namespace vantrel

namespace vantrel::sim {

class SimBackend final : public ObservatoryBackend {
public:
    // Reads section "Simulator" of the store; each unusable setting and each
    // malformed fault entry is told through `report` (the message line).
    // `dataFolder` is the program's data folder, e.g. "/home/u/.local/share/Vantrel".
    // The solver comes from section "Observatory" (solve/SolverSettings.h);
    // `events` and `stopRequested` serve a real solver's wait.
    SimBackend(const SettingsStore& store, const Clock& clock, std::string dataFolder,
               std::function<void(const std::string&)> report, EventPump* events = nullptr,
               std::function<bool()> stopRequested = {});

    // Any ProgID is accepted; the factory has checked its kind. TheSky 5 and 6
    // ProgIDs give the same simulated objects.
    std::unique_ptr<TheSkyObject> createTheSky(const std::string& progId) override;
    std::unique_ptr<TelescopeObject> createTelescope(const std::string& progId) override;
    std::unique_ptr<CameraObject> createCamera(const std::string& progId) override;
    std::unique_ptr<ImageObject> createImage(const std::string& progId) override;
    std::unique_ptr<DomeObject> createDome(const std::string& progId) override;
    // The simulated mount and dome where they are at the clock's time.
    DevicePositions positions() override;
    MotionRates motionRates() override;
    // Simulated seconds since the simulator started.
    std::optional<double> observatorySeconds() override;

    // The simulated world, for tests and diagnostics.
    SimObservatory& observatory() { return *world_; }

private:
    std::shared_ptr<SimObservatory> world_;
};

}  // namespace vantrel::sim
