#include "indi/IndiSession.h"

#include "indi/IndiErrors.h"
#include "platform/AutomationError.h"
#include "platform/Seams.h"
#include "platform/SleepingPump.h"

#include <algorithm>

namespace vantrel::indi {

IndiSession::IndiSession(IndiSettings settings, SolverSettings solver, std::unique_ptr<IndiLink> link,
                         IndiEnvironment env)
    : settings_(std::move(settings)), solver_(solver), link_(std::move(link)), env_(std::move(env)) {}

IndiSession::~IndiSession() {
    if (serverConnected_) link_->disconnectServer();
}

std::string IndiSession::where() const { return settings_.host + ":" + std::to_string(settings_.port); }

bool IndiSession::usesDevice(const std::string& device) const {
    return !device.empty() && (device == settings_.telescope || device == settings_.camera ||
                               device == settings_.dome || device == settings_.filterWheel);
}

void IndiSession::pump() {
    std::string goneDevice;
    for (Update& update : link_->updates().takeAll()) {
        if (const auto* removed = std::get_if<PropertyRemoved>(&update);
            removed && removed->name.empty() && goneDevice.empty() && usesDevice(removed->device))
            goneDevice = removed->device;
        tree_.apply(std::move(update));
    }
    // A device's driver that ended (the server removes the device and may
    // start the driver again) is a lost connection too: nothing it was doing
    // will finish, and the client library does not take the new driver's
    // definitions as it took the first ones, so Connect starts afresh.
    if (serverConnected_ && (tree_.serverLost() || !goneDevice.empty())) {
        serverConnected_ = false;
        // Said by every refusal until Connect connects again.
        lostConnection_ = "the connection to the INDI server at " + where() + " was lost";
        if (!tree_.serverLost()) lostConnection_ += " when it removed device \"" + goneDevice + "\" (its driver ended)";
        theSky.connected = mount.connected = camera.connected = dome.connected = false;
        mount.move.reset();
        camera.exposure.reset();
        camera.unanswered = false;
    }
}

double IndiSession::seconds() const {
    return std::chrono::duration<double>(env_.clock->now().time_since_epoch()).count();
}

UtcTime IndiSession::utc() const { return env_.clock->now(); }

bool IndiSession::waitUntil(const std::function<bool()>& done, double limitSeconds) {
    SleepingPump sleeping;
    EventPump& events = env_.events ? *env_.events : sleeping;
    const double start = seconds();
    for (;;) {
        pump();
        if (done()) return true;
        if (seconds() - start >= limitSeconds) return false;
        events.waitForEvents();
    }
}

void IndiSession::connectServer() {
    pump();
    if (serverConnected_) return;
    link_->disconnectServer();
    link_->updates().takeAll();
    tree_.reset();
    std::string why;
    if (!link_->connectServer(settings_.host, settings_.port, why))
        throw AutomationError(indierr::ServerUnreachable, "Connect: " + why);
    serverConnected_ = true;
    lostConnection_.clear();
}

void IndiSession::connectDevice(const std::string& device, const char* settingKey,
                                const std::vector<std::string>& properties) {
    if (device.empty())
        throw AutomationError(indierr::DeviceMissing,
                              std::string("Connect: Observatory setting \"") + settingKey + "\" names no INDI device.");
    connectServer();
    auto has = [&](const std::string& property) { return tree_.find(device, property) != nullptr; };
    if (!waitUntil([&] { return has("CONNECTION"); }, kDeviceWaitSeconds))
        throw AutomationError(indierr::DeviceMissing, "Connect: the INDI server at " + where() + " has no device \"" +
                                                          device + "\" (Observatory setting \"" + settingKey + "\").");
    auto connected = [&] {
        const PropertyRecord* c = tree_.find(device, "CONNECTION");
        return c && tree_.switchOn(device, "CONNECTION", "CONNECT").value_or(false) &&
               c->value.state != PropertyState::Busy;
    };
    if (!connected()) {
        const std::uint64_t sentAt = tree_.sequence();
        sendSwitch(device, "CONNECTION", "CONNECT");
        auto failed = [&] {
            const PropertyRecord* c = tree_.find(device, "CONNECTION");
            return c && c->lastAlert > sentAt;
        };
        if (!waitUntil([&] { return connected() || failed(); }, kDeviceWaitSeconds) || failed())
            throw AutomationError(indierr::DeviceMissing,
                                  "Connect: the INDI device \"" + device + "\" did not connect.");
    }
    if (!waitUntil([&] { return std::all_of(properties.begin(), properties.end(), has); }, kDeviceWaitSeconds)) {
        std::string missing;
        for (const std::string& p : properties)
            if (!has(p)) missing += (missing.empty() ? "" : ", ") + p;
        throw AutomationError(indierr::DeviceMissing,
                              "Connect: the INDI device \"" + device + "\" lacks the properties " + missing + ".");
    }
}

void IndiSession::requireConnected(bool connected, const char* what, const char* member) const {
    if (connected) return;
    if (!lostConnection_.empty())
        throw AutomationError(indierr::NotConnected,
                              std::string(member) + ": " + lostConnection_ + "; call Connect to connect again.");
    throw AutomationError(indierr::NotConnected,
                          std::string(member) + ": the INDI " + what + " is not connected; call Connect first.");
}

void IndiSession::sendNumbers(const std::string& device, const std::string& property,
                              const std::vector<std::pair<std::string, double>>& values) {
    link_->sendNumbers(device, property, values);
}

void IndiSession::sendSwitch(const std::string& device, const std::string& property, const std::string& element) {
    link_->sendSwitch(device, property, element);
}

void IndiSession::receiveBlobs(const std::string& device, const std::string& property) {
    link_->receiveBlobs(device, property);
}

double IndiSession::number(const std::string& device, const std::string& property, const std::string& element) const {
    if (std::optional<double> value = tree_.number(device, property, element)) return *value;
    throw AutomationError(indierr::DeviceMissing,
                          "The INDI device \"" + device + "\" has no number " + property + "." + element + ".");
}

}  // namespace vantrel::indi
