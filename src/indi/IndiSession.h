#pragma once
// What the INDI objects share, on the program's thread: the link to the
// server, the picture of its devices, and for each device what its objects
// set and watch (connections, the mount's move in progress, the camera's
// settings, exposure and last image). Everything that waits looks at the
// server through `pump()` and sleeps between looks through the event pump,
// so no wait spins a core.
#include "devices/CameraSettings.h"
#include "devices/ObjectFactory.h"
#include "indi/DeviceTree.h"
#include "indi/IndiLink.h"
#include "indi/IndiSettings.h"
#include "solve/EquinoxOfDate.h"
#include "solve/SolverSettings.h"
#include "solve/WcsSolution.h"

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace vantrel {
class Clock;
class EventPump;
}  // namespace vantrel

namespace vantrel::indi {

struct IndiEnvironment {
    const Clock* clock = nullptr;
    EventPump* events = nullptr;          // none: waits sleep
    std::function<bool()> stopRequested;  // Stop pressed or the program closing
    std::string dataFolder;               // images in <dataFolder>/INDI/Images/
};

struct Exposure {
    std::uint64_t sentAt = 0;  // tree sequence when the exposure was asked for
    double startSeconds = 0;
    double seconds = 0;
    std::optional<SkyPosition> mountJ2000;
    UtcTime requestedAt{};  // the clock when the exposure was asked for
    // The mount as the shutter closed (JNow and pier side), before a slew
    // to the next point may start; none until the camera said so.
    std::optional<SkyPosition> mountAtEnd;
    std::optional<DevicePositions::PierSide> pierSideAtEnd;
};

// A move of the mount: a slew (watching EQUATORIAL_EOD_COORD) or a park
// (watching TELESCOPE_PARK).
struct MountMove {
    std::string property;
    std::uint64_t sentAt = 0;
    double startSeconds = 0;
    std::function<bool()> arrived;  // there already, so no Busy is to be expected
};

struct CameraImageRecord {
    std::string path;
    UtcTime exposureStart{};  // see exposureStart() in CameraImage.h
    double exposureSeconds = 0;
    std::optional<WcsSolution> wcs;
    std::vector<MatchedStar> matched;
    // Where the mount stood when the exposure ended (see Exposure).
    std::optional<SkyPosition> mountJNow;
    std::optional<DevicePositions::PierSide> pierSide;

    // The moment the image stands for, as a point of the model.
    UtcTime middle() const {
        return exposureStart +
               std::chrono::duration_cast<UtcTime::duration>(std::chrono::duration<double>(exposureSeconds / 2));
    }
};

// What the objects set and read, one struct a device. Connections belong to
// the session, not to one object.
struct SkyProgramState {  // TheSky
    bool connected = false;
};
struct MountState {
    bool connected = false;
    std::int16_t asynchronous = 0;  // 0: SlewToAzAlt and Park wait for the move
    std::optional<MountMove> move;  // until it settles into lastSlewError
    std::int32_t lastSlewError = 0;
};
struct CameraState {
    bool connected = false;
    CameraSettings settings;  // sent when an exposure starts
    std::optional<Exposure> exposure;
    bool unanswered = false;                       // its image never came: the driver may still be exposing
    std::shared_ptr<CameraImageRecord> lastImage;  // also the image object's and AutoMap's
};
struct DomeState {
    bool connected = false;
};

class IndiSession {
public:
    IndiSession(IndiSettings settings, SolverSettings solver, std::unique_ptr<IndiLink> link, IndiEnvironment env);
    ~IndiSession();

    const IndiSettings& settings() const { return settings_; }
    const SolverSettings& solver() const { return solver_; }
    const IndiEnvironment& environment() const { return env_; }
    const DeviceTree& tree() const { return tree_; }

    // Applies what the server has sent. A lost connection, or a device in use
    // removed by the server, disconnects every object.
    void pump();
    double seconds() const;
    UtcTime utc() const;
    // Pumps and sleeps until `done` or `limitSeconds` pass; true when done.
    bool waitUntil(const std::function<bool()>& done, double limitSeconds);

    // Connects to the server when not connected, then makes sure `device`
    // (named by setting `settingKey`) is connected on the server and has
    // `properties`. AutomationError DeviceMissing / ServerUnreachable.
    void connectDevice(const std::string& device, const char* settingKey, const std::vector<std::string>& properties);
    // AutomationError NotConnected naming `member` unless `connected`; after a
    // lost connection, until Connect connects again, it says so.
    void requireConnected(bool connected, const char* what, const char* member) const;

    void sendNumbers(const std::string& device, const std::string& property,
                     const std::vector<std::pair<std::string, double>>& values);
    void sendSwitch(const std::string& device, const std::string& property, const std::string& element);
    void receiveBlobs(const std::string& device, const std::string& property);
    // The number, or AutomationError DeviceMissing naming it.
    double number(const std::string& device, const std::string& property, const std::string& element) const;

    SkyProgramState theSky;
    MountState mount;
    CameraState camera;
    DomeState dome;

    std::string imageFolder() const { return env_.dataFolder + "/INDI/Images/"; }
    std::string modelPath() const { return env_.dataFolder + "/INDI/model.csv"; }

private:
    void connectServer();
    std::string where() const;
    bool usesDevice(const std::string& device) const;

    IndiSettings settings_;
    SolverSettings solver_;
    std::unique_ptr<IndiLink> link_;
    IndiEnvironment env_;
    DeviceTree tree_;
    bool serverConnected_ = false;
    std::string lostConnection_;  // how the last connection ended, when it was lost
};

}  // namespace vantrel::indi
