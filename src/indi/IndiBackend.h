#pragma once
// Real observatories through an INDI server: store section "Observatory",
// "backend" = "indi". One IndiSession, made with the backend, stands behind
// every object; it connects to the server at the first Connect.
#include "devices/ObjectFactory.h"
#include "indi/IndiLink.h"
#include "indi/IndiSession.h"

#include <functional>
#include <memory>
#include <string>

namespace vantrel::indi {

class IndiBackend final : public ObservatoryBackend {
public:
    // Reads the INDI and solver settings of section "Observatory"; each
    // unusable value is told through `report` (the message line).
    IndiBackend(const SettingsStore& store, std::unique_ptr<IndiLink> link, IndiEnvironment env,
                const std::function<void(const std::string&)>& report);

    std::unique_ptr<TheSkyObject> createTheSky(const std::string& progId) override;
    std::unique_ptr<TelescopeObject> createTelescope(const std::string& progId) override;
    std::unique_ptr<CameraObject> createCamera(const std::string& progId) override;
    std::unique_ptr<ImageObject> createImage(const std::string& progId) override;
    // nullptr when no dome is named.
    std::unique_ptr<DomeObject> createDome(const std::string& progId) override;
    // From what the server last said; nothing is asked of the devices.
    DevicePositions positions() override;
    MotionRates motionRates() override;
    // With autoMap "sync": a sync needs a still mount.
    std::optional<std::string> overlapRefusal() override;

    IndiSession& session() { return *session_; }

private:
    std::shared_ptr<IndiSession> session_;
};

}  // namespace vantrel::indi
