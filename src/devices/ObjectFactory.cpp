#include "devices/ObjectFactory.h"

#include "platform/AutomationError.h"
#include "platform/AutomationErrors.h"
#include "platform/SettingsStore.h"
#include "platform/StoreNames.h"

#include <algorithm>
#include <cctype>

namespace vantrel {

namespace {

std::string lowered(std::string text) {
    std::transform(text.begin(), text.end(), text.begin(), [](unsigned char c) { return std::tolower(c); });
    return text;
}

bool sameName(const std::string& a, const char* b) { return b && lowered(a) == lowered(b); }

[[noreturn]] void cannotCreate(const std::string& progId) {
    throw AutomationError(errnum::CannotCreateObject, "Cannot create object " + progId);
}

}  // namespace

void ObjectFactory::addBackend(const std::string& name, BackendMaker make) {
    makers_[lowered(name)] = std::move(make);
    made_.erase(lowered(name));
}

ObservatoryBackend* ObjectFactory::currentBackend() {
    std::string name =
        lowered(store_.get(keys::application, keys::section::observatory, keys::observatory::backend, "simulator"));
    if (auto it = made_.find(name); it != made_.end()) return it->second.get();
    auto maker = makers_.find(name);
    if (maker == makers_.end()) return nullptr;
    auto& slot = made_[name];
    slot = maker->second();
    return slot.get();
}

DevicePositions ObjectFactory::positions() {
    ObservatoryBackend* backend = currentBackend();
    return backend ? backend->positions() : DevicePositions{};
}

MotionRates ObjectFactory::motionRates() {
    ObservatoryBackend* backend = currentBackend();
    return backend ? backend->motionRates() : MotionRates{};
}

std::optional<double> ObjectFactory::observatorySeconds() {
    ObservatoryBackend* backend = currentBackend();
    return backend ? backend->observatorySeconds() : std::nullopt;
}

std::optional<std::string> ObjectFactory::overlapRefusal() {
    ObservatoryBackend* backend = currentBackend();
    return backend ? backend->overlapRefusal() : std::nullopt;
}

template <class Object>
std::unique_ptr<Object> ObjectFactory::create(const std::string& progId, const char* kind5, const char* kind6,
                                              std::unique_ptr<Object> (ObservatoryBackend::*make)(const std::string&)) {
    if (!sameName(progId, kind5) && !sameName(progId, kind6)) cannotCreate(progId);
    ObservatoryBackend* backend = currentBackend();
    if (!backend) cannotCreate(progId);
    std::unique_ptr<Object> object = (backend->*make)(progId);
    if (!object) cannotCreate(progId);
    return object;
}

std::unique_ptr<TheSkyObject> ObjectFactory::createTheSky(const std::string& progId) {
    return create(progId, progids::TheSky5, progids::TheSky6, &ObservatoryBackend::createTheSky);
}

std::unique_ptr<TelescopeObject> ObjectFactory::createTelescope(const std::string& progId) {
    return create(progId, progids::Tele5, progids::Tele6, &ObservatoryBackend::createTelescope);
}

std::unique_ptr<CameraObject> ObjectFactory::createCamera(const std::string& progId) {
    return create(progId, progids::Camera, nullptr, &ObservatoryBackend::createCamera);
}

std::unique_ptr<ImageObject> ObjectFactory::createImage(const std::string& progId) {
    return create(progId, progids::Image, nullptr, &ObservatoryBackend::createImage);
}

std::unique_ptr<DomeObject> ObjectFactory::createDome(const std::string& progId) {
    return create(progId, progids::Dome, nullptr, &ObservatoryBackend::createDome);
}

}  // namespace vantrel
