#pragma once
// The simulated observatory that the five simulated automation objects share:
// simulated time, the mount with its hidden pointing errors, the dome that
// follows it, the camera with its settings and exposure in progress, the last
// image and the pointing model file. Everything moves lazily: each query
// first brings the world up to the current simulated time, so nothing runs in
// the background and the same calls at the same clock times give the same run.
#include "devices/CameraSettings.h"
#include "observatory/PointingModelFile.h"
#include "sim/FaultScript.h"
#include "sim/Imaging.h"
#include "sim/SimClock.h"
#include "sim/SimConfig.h"
#include "sim/SimSky.h"
#include "solve/SolverSettings.h"

#include <functional>

#include <cstdint>
#include <memory>
#include <optional>
#include <string>

namespace vantrel {
class EventPump;
}

namespace vantrel::sim {

// Error numbers only the simulated objects raise, besides the scripted ones
// (the shared ones: platform/AutomationErrors.h).
namespace simerr {
constexpr std::int32_t NotConnected = static_cast<std::int32_t>(0x80040410u);
constexpr std::int32_t Busy = static_cast<std::int32_t>(0x80040411u);
constexpr std::int32_t CannotMap = static_cast<std::int32_t>(0x80040414u);
}  // namespace simerr

// Last slew error code besides 0 (done) and errnum::SlewAborted.
constexpr std::int32_t kSlewBelowHorizon = 5;

// What the mount reports about itself.
struct MountReading {
    double azDeg = 0, altDeg = 0;
    double raHours = 0, decDeg = 0;
};

// What the objects set and the world reads, one struct a device. Connections
// belong to the observatory, not to one object: a telescope object made later
// finds the telescope still connected.
struct SkyProgramState {  // TheSky
    bool connected = false;
};
struct MountState {
    bool connected = false;
    std::int16_t asynchronous = 0;  // 0: slewTo and park wait for the move
};
struct CameraState {
    bool connected = false;
    CameraSettings settings;
};
struct DomeState {
    bool connected = false;
};

// How the image object solves, and what a real solver needs while it runs.
struct PlateSolving {
    SolverSettings settings;
    EventPump* events = nullptr;          // none: the wait sleeps
    std::function<bool()> stopRequested;  // none: only the time limit ends a solve
};

class SimObservatory {
public:
    SimObservatory(SimConfig config, FaultScript faults, const Clock& clock, std::string dataFolder,
                   PlateSolving solving = {});

    const SimConfig& config() const { return config_; }
    // Where the simulator tells the user things mid-run (the message line).
    void setReport(std::function<void(const std::string&)> report) { report_ = std::move(report); }
    SimClock& clock() { return clock_; }
    FaultScript& faults() { return faults_; }
    const std::string& dataFolder() const { return dataFolder_; }
    std::string modelPath() const { return dataFolder_ + "/Simulator/model.csv"; }

    SkyProgramState theSky;
    MountState mount;
    CameraState camera;
    DomeState dome;

    // --- mount
    // Starts a slew (refused with last slew error 5 below minAltitude); waits
    // for it when `mount.asynchronous` is 0.
    void slewTo(double azDeg, double altDeg);
    void park();
    bool slewComplete();
    void abortSlew();
    std::int32_t lastSlewError();
    MountReading mountReading();
    // What the mount reported, or the truth, at simulated time `t`: the
    // present, or a moment since the mount last came to rest.
    MountReading mountReadingAt(double t) const;
    // A German mount's telescope east of the pier, aimed west of the meridian.
    bool flipped() const { return flipped_; }
    // Where the optics really point now.
    TruePointing truePointing();
    TruePointing truePointingAt(double t) const;

    // --- dome
    bool domeComplete();
    double domeAzimuth();

    // --- camera
    // Chip size at the current binning.
    int binnedWidth() const;
    int binnedHeight() const;
    // The subframe edges the camera really uses, in unbinned pixels.
    std::int64_t usedLeft() const;
    std::int64_t usedTop() const;
    void startExposure();
    // Finishes an exposure that has ended: renders and saves its image.
    // Raises a failure to write the image once; the image is then gone.
    void finishExposure();
    bool exposureComplete();
    std::string exposureStatus();
    void abortExposure();

    // The image taken last; nullptr before the first (or after a failed one).
    std::shared_ptr<SimImage> lastImage();
    // Solves `image` with the scale given (arc seconds per pixel; 0 = the scale
    // of the camera when it was taken): from the truth, seeded by the image's
    // own seed, or with astrometry.net as the settings choose.
    void solveImage(SimImage& image, double givenScale);

    // --- pointing model
    void autoMap();
    // The point autoMap would record, recorded nowhere.
    ModelPoint pointOfLastImage();

private:
    struct Slew {
        double start = 0, duration = 0;
        double fromAz = 0, fromAlt = 0, toAz = 0, toAlt = 0;
        bool stall = false, park = false;
        std::optional<std::int32_t> error;
    };
    struct DomeMove {
        double start = 0, duration = 0;
        double from = 0, to = 0;
        bool stall = false;
    };
    struct Exposure {
        double start = 0, exposeSeconds = 0, readoutSeconds = 0;
        bool stall = false;
        ExposureRequest request;
    };

    double now() const { return clock_.seconds(); }
    TimePoint timeAt(double simSeconds) const;
    void update();
    void settleSlew(double t);
    void settleDome(double t);
    void startMove(double azDeg, double altDeg, bool park);
    void interpolatedAzAlt(double t, double& azDeg, double& altDeg) const;
    double domeAzAt(double t) const;
    void haDecAt(double t, double& haDeg, double& decDeg) const;
    std::string nextImagePath();
    void pruneImages();
    // The catalogue's stars around the true pointing; nothing without a catalogue.
    std::optional<CatalogueField> catalogueField(const TruePointing& truth, TimePoint when);

    SimConfig config_;
    FaultScript faults_;
    PlateSolving solving_;
    SimClock clock_;
    std::string dataFolder_;

    // Mount at rest: tracking a fixed RA/Dec, or parked at a fixed Az/Alt.
    bool tracking_ = false;
    double restAz_ = 0, restAlt_ = 0;
    double restRaDeg_ = 0, restDec_ = 0;
    std::optional<Slew> slew_;
    std::int32_t lastError_ = 0;
    std::optional<std::int32_t> refused_;  // a refused slew's code, until the next slew starts
    long moves_ = 0;                       // seeds each move's random pointing noise
    bool flipped_ = false;                 // German mount aimed west of the meridian: telescope east of the pier
    std::function<void(const std::string&)> report_;
    bool pruneFailureReported_ = false;  // a picture that cannot be deleted is told once

    // Dome at rest, or turning.
    double domeRest_ = 0;
    std::optional<DomeMove> domeMove_;

    // Camera: the exposure under way, the last image and the star catalogue.
    std::optional<Exposure> exposure_;
    long exposures_ = 0;
    std::shared_ptr<SimImage> lastImage_;
    std::shared_ptr<StarCatalogue> catalogue_;  // opened at the first exposure
    bool catalogueOpened_ = false;
};

}  // namespace vantrel::sim
