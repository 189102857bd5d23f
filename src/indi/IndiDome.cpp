// The dome: ABS_DOME_POSITION. Whether it follows the mount is the
// observatory's own setting (DOME_AUTOSYNC); the program only waits for it.
#include "indi/IndiObjects.h"
#include "platform/StoreNames.h"

namespace vantrel::indi {

namespace {
constexpr const char* kPosition = "ABS_DOME_POSITION";
}

const std::string& IndiDome::device(const char* member) {
    session_->pump();
    session_->requireConnected(session_->dome.connected, "dome", member);
    return session_->settings().dome;
}

void IndiDome::Connect() {
    session_->connectDevice(session_->settings().dome, keys::observatory::indiDome, {kPosition});
    session_->dome.connected = true;
}

std::int16_t IndiDome::IsSlewComplete() {
    const std::string& dome = device("IsSlewComplete");
    const PropertyRecord* r = session_->tree().find(dome, kPosition);
    return r && r->value.state == PropertyState::Busy ? 0 : 1;
}

// The slit's elevation is the mount's altitude, as the dome follows the mount.
void IndiDome::GetAzEl() {
    const std::string& dome = device("GetAzEl");
    az_ = session_->number(dome, kPosition, "DOME_ABSOLUTE_POSITION");
    std::optional<AzAlt> mount = mountAzAlt(*session_);
    el_ = mount ? mount->altDeg : 0;
}

double IndiDome::dAz() {
    device("dAz");
    return az_;
}

double IndiDome::dEl() {
    device("dEl");
    return el_;
}

void IndiDome::Disconnect() { session_->dome.connected = false; }

}  // namespace vantrel::indi
