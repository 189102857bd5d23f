#pragma once
// Creates the automation objects by ProgID from the backend named in the
// store (section "Observatory", key "backend", default "simulator"). A ProgID
// of the wrong kind, an unknown backend, or a backend without that object
// fails with 429 "Cannot create object " + the ProgID.
#include "devices/Automation.h"
#include "devices/MotionRates.h"

#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>

namespace vantrel {

class SettingsStore;

// Where the mount and the dome are, as the devices report them, in degrees.
struct DevicePositions {
    struct AzAlt {
        double az = 0, alt = 0;
    };
    // The telescope's side of a German mount's pier: East looks west of the meridian.
    enum class PierSide { East, West };
    std::optional<AzAlt> mount;
    std::optional<double> domeAz;
    std::optional<PierSide> pierSide;  // none for a fork mount or a driver that does not say
};

// One way of providing the objects. A backend lives from its first use to the
// end of the program, so what it simulates carries over between operations.
class ObservatoryBackend {
public:
    virtual ~ObservatoryBackend() = default;
    // nullptr when the backend has no such object.
    virtual std::unique_ptr<TheSkyObject> createTheSky(const std::string& progId) = 0;
    virtual std::unique_ptr<TelescopeObject> createTelescope(const std::string& progId) = 0;
    virtual std::unique_ptr<CameraObject> createCamera(const std::string& progId) = 0;
    virtual std::unique_ptr<ImageObject> createImage(const std::string& progId) = 0;
    virtual std::unique_ptr<DomeObject> createDome(const std::string& progId) = 0;
    // Read apart from the automation objects, so that watching the devices
    // never changes what a run asks of them. Empty when the backend cannot tell.
    virtual DevicePositions positions() { return {}; }
    // How fast the devices move; typical rates when the backend cannot tell.
    virtual MotionRates motionRates() { return {}; }
    // Seconds on the observatory's own clock (a simulator's runs faster than
    // the program's); none: it keeps the program's time.
    virtual std::optional<double> observatorySeconds() { return std::nullopt; }
    // Why a run may not slew to the next point while an image is solved, for
    // the status pane; none when it may.
    virtual std::optional<std::string> overlapRefusal() { return std::nullopt; }
};

namespace progids {
inline constexpr const char* TheSky5 = "TheSky.RASCOMTheSky";
inline constexpr const char* TheSky6 = "TheSky6.RASCOMTheSky";
inline constexpr const char* Tele5 = "TheSky.RASCOMTele";
inline constexpr const char* Tele6 = "TheSky6.RASCOMTele";
inline constexpr const char* Camera = "CCDSoft.Camera";
inline constexpr const char* Image = "CCDSoft.Image";
inline constexpr const char* Dome = "RASCOM.RASCOMDome";
}  // namespace progids

class ObjectFactory {
public:
    using BackendMaker = std::function<std::unique_ptr<ObservatoryBackend>()>;

    explicit ObjectFactory(const SettingsStore& store) : store_(store) {}

    void addBackend(const std::string& name, BackendMaker make);

    std::unique_ptr<TheSkyObject> createTheSky(const std::string& progId);
    std::unique_ptr<TelescopeObject> createTelescope(const std::string& progId);
    std::unique_ptr<CameraObject> createCamera(const std::string& progId);
    std::unique_ptr<ImageObject> createImage(const std::string& progId);
    std::unique_ptr<DomeObject> createDome(const std::string& progId);

    // The backend named in the store now, made on first use; nullptr when unknown.
    ObservatoryBackend* currentBackend();
    // The current backend's positions; empty when there is no backend.
    DevicePositions positions();
    // The current backend's rates; typical ones when there is no backend.
    MotionRates motionRates();
    // The current backend's own seconds; none when it keeps the program's time.
    std::optional<double> observatorySeconds();
    // The current backend's; none when there is no backend.
    std::optional<std::string> overlapRefusal();

private:
    template <class Object>
    std::unique_ptr<Object> create(const std::string& progId, const char* kind5, const char* kind6,
                                   std::unique_ptr<Object> (ObservatoryBackend::*make)(const std::string&));

    const SettingsStore& store_;
    std::map<std::string, BackendMaker> makers_;
    std::map<std::string, std::unique_ptr<ObservatoryBackend>> made_;
};

}  // namespace vantrel
