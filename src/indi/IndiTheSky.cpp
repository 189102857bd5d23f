// TheSky: the connection to the whole observatory and the pointing model:
// each point recorded in the model file, and with autoMap "sync" also sent
// to the mount as a sync.
#include "indi/IndiErrors.h"
#include "indi/IndiObjects.h"
#include "indi/PierSide.h"
#include "observatory/PointingModelFile.h"
#include "platform/AutomationError.h"
#include "platform/LocalTime.h"

#include <string>

namespace vantrel::indi {

namespace {

// The model file's "east" is the telescope east of the pier; empty when the
// driver does not say.
std::string pierSide(const DeviceTree& tree, const std::string& mount) {
    const std::optional<DevicePositions::PierSide> side = reportedPierSide(tree, mount);
    if (!side) return "";
    return *side == DevicePositions::PierSide::East ? "east" : "west";
}

// Syncs the mount to `solved` (JNow) and puts it back to slewing; throws
// when the mount refuses or does not answer.
void syncMount(IndiSession& s, const std::string& mount, const SkyPosition& solved) {
    const std::uint64_t sentAt = s.tree().sequence();
    s.sendSwitch(mount, "ON_COORD_SET", "SYNC");
    s.sendNumbers(mount, "EQUATORIAL_EOD_COORD", {{"RA", solved.raDeg / 15}, {"DEC", solved.decDeg}});
    bool alert = false;
    const bool answered = s.waitUntil(
        [&] {
            const PropertyRecord* r = s.tree().find(mount, "EQUATORIAL_EOD_COORD");
            if (!r || r->updated <= sentAt) return false;
            alert = r->lastAlert > sentAt;
            const std::optional<SkyPosition> now = mountJNow(s);
            return alert || (r->value.state == PropertyState::Ok && now && separationDeg(*now, solved) < kArrivedDeg);
        },
        kSyncWaitSeconds);
    // Back to slewing, so that the next coordinates sent are a slew, not a sync.
    s.sendSwitch(mount, "ON_COORD_SET", "TRACK");
    if (alert) throw AutomationError(indierr::DeviceAlert, "AutoMap: the INDI mount \"" + mount + "\" refused the sync.");
    if (!answered)
        throw AutomationError(indierr::DeviceTimeout,
                              "AutoMap: the INDI mount \"" + mount + "\" did not take the sync within " +
                                  std::to_string(static_cast<int>(kSyncWaitSeconds)) + " seconds.");
}

}  // namespace

void IndiTheSky::Connect() {
    IndiSession& s = *session_;
    const IndiSettings& names = s.settings();
    s.connectDevice(names.telescope, "indiTelescope", {"EQUATORIAL_EOD_COORD", "ON_COORD_SET"});
    if (!names.camera.empty()) s.connectDevice(names.camera, "indiCamera", {"CCD_EXPOSURE"});
    if (!names.filterWheel.empty()) s.connectDevice(names.filterWheel, "indiFilterWheel", {"FILTER_SLOT"});
    if (!names.dome.empty()) s.connectDevice(names.dome, "indiDome", {"ABS_DOME_POSITION"});
    s.theSky.connected = true;
}

void IndiTheSky::Disconnect() { session_->theSky.connected = false; }

// Records the point of the image just solved: the mount's position beside
// the solved centre carried from J2000 to the mount's JNow. With autoMap
// "sync" the mount is synced to that centre first.
void IndiTheSky::AutoMap() {
    IndiSession& s = *session_;
    s.pump();
    s.requireConnected(s.theSky.connected, "observatory (TheSky)", "AutoMap");
    if (!s.mount.connected)
        throw AutomationError(indierr::NotConnected, "AutoMap: the telescope is not connected.");
    std::shared_ptr<CameraImageRecord> image = s.camera.lastImage;
    if (!image || !image->wcs)
        throw AutomationError(indierr::NotSolved,
                              "AutoMap needs a solved image: take an image and solve it (InsertWCS) first.");
    const std::string& mount = s.settings().telescope;
    const std::optional<SkyPosition> before = mountJNow(s);
    if (!before) throw AutomationError(indierr::DeviceMissing, "AutoMap: the mount has not told its position.");
    // The point is the picture's: the sky and the mount's horizon position as
    // of the exposure's middle, however long reading out and solving took.
    // The mount tracks, so its RA/Dec now are those of the middle too; they
    // are read before a sync can move them.
    const UtcTime when = image->middle();
    ModelPoint point;
    point.utc = utcText(when);
    point.mountRaHours = before->raDeg / 15;
    point.mountDecDeg = before->decDeg;
    point.imagePath = image->path;
    const Site site = mountSite(s);
    point.latitudeDeg = site.latitudeDeg;
    point.longitudeDeg = site.longitudeDeg;
    point.lstHours = localApparentSiderealDeg(site, when) / 15;
    const AzAlt azAlt = jnowToAzAlt(*before, site, when);
    point.mountAzDeg = azAlt.azDeg;
    point.mountAltDeg = azAlt.altDeg;
    point.pierSide = pierSide(s.tree(), mount);
    const SkyPosition solved = j2000ToApparent({image->wcs->crval1, image->wcs->crval2}, when);
    point.synced = s.settings().autoMap == AutoMapMode::Sync;
    if (point.synced) syncMount(s, mount, solved);
    point.solvedRaHours = solved.raDeg / 15;
    point.solvedDecDeg = solved.decDeg;
    appendModelPoint(s.modelPath(), point);
}

}  // namespace vantrel::indi
