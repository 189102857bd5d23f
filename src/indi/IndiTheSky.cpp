// TheSky: the connection to the whole observatory and the pointing model:
// each point recorded in the model file, and with autoMap "sync" also sent
// to the mount as a sync.
#include "indi/IndiErrors.h"
#include "indi/IndiObjects.h"
#include "indi/PierSide.h"
#include "observatory/PointingModelFile.h"
#include "platform/AutomationError.h"
#include "platform/AutomationErrors.h"
#include "platform/LocalTime.h"
#include "platform/StoreNames.h"

#include <string>

namespace vantrel::indi {

namespace {

// The model file's "east" is the telescope east of the pier; empty when the
// driver does not say.
std::string pierSideText(const std::optional<DevicePositions::PierSide>& side) {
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
    if (alert)
        throw AutomationError(indierr::DeviceAlert, "AutoMap: the INDI mount \"" + mount + "\" refused the sync.");
    if (!answered)
        throw AutomationError(indierr::DeviceTimeout,
                              "AutoMap: the INDI mount \"" + mount + "\" did not take the sync within " +
                                  std::to_string(static_cast<int>(kSyncWaitSeconds)) + " seconds.");
}

}  // namespace

void IndiTheSky::Connect() {
    IndiSession& s = *session_;
    const IndiSettings& names = s.settings();
    s.connectDevice(names.telescope, keys::observatory::indiTelescope, {"EQUATORIAL_EOD_COORD", "ON_COORD_SET"});
    if (!names.camera.empty()) s.connectDevice(names.camera, keys::observatory::indiCamera, {"CCD_EXPOSURE"});
    if (!names.filterWheel.empty())
        s.connectDevice(names.filterWheel, keys::observatory::indiFilterWheel, {"FILTER_SLOT"});
    if (!names.dome.empty()) s.connectDevice(names.dome, keys::observatory::indiDome, {"ABS_DOME_POSITION"});
    s.theSky.connected = true;
}

void IndiTheSky::Disconnect() { session_->theSky.connected = false; }

namespace {

// The point of the image just solved: the mount's position beside the solved
// centre carried from J2000 to the mount's JNow, as of the exposure's middle.
// The mount tracks, so its RA/Dec as the exposure ended are those of the
// middle too; they are used, as a slew to the next point may have begun since.
struct SolvedPoint {
    ModelPoint point;
    SkyPosition solved;
};

SolvedPoint pointOfLastImage(IndiSession& s, const char* member) {
    s.pump();
    s.requireConnected(s.theSky.connected, "observatory (TheSky)", member);
    if (!s.mount.connected)
        throw AutomationError(indierr::NotConnected, std::string(member) + ": the telescope is not connected.");
    std::shared_ptr<CameraImageRecord> image = s.camera.lastImage;
    if (!image || !image->wcs)
        throw AutomationError(
            errnum::NotSolved,
            std::string(member) + " needs a solved image: take an image and solve it (InsertWCS) first.");
    const bool atEnd = image->mountJNow.has_value();
    const std::optional<SkyPosition> mount = atEnd ? image->mountJNow : mountJNow(s);
    if (!mount)
        throw AutomationError(indierr::DeviceMissing, std::string(member) + ": the mount has not told its position.");
    const UtcTime when = image->middle();
    ModelPoint point;
    point.utc = utcText(when);
    point.mountRaHours = mount->raDeg / 15;
    point.mountDecDeg = mount->decDeg;
    point.imagePath = image->path;
    const Site site = mountSite(s);
    point.latitudeDeg = site.latitudeDeg;
    point.longitudeDeg = site.longitudeDeg;
    point.lstHours = localApparentSiderealDeg(site, when) / 15;
    const AzAlt azAlt = jnowToAzAlt(*mount, site, when);
    point.mountAzDeg = azAlt.azDeg;
    point.mountAltDeg = azAlt.altDeg;
    point.pierSide = pierSideText(atEnd ? image->pierSide : reportedPierSide(s.tree(), s.settings().telescope));
    const SkyPosition solved = j2000ToApparent({image->wcs->crval1, image->wcs->crval2}, when);
    point.solvedRaHours = solved.raDeg / 15;
    point.solvedDecDeg = solved.decDeg;
    return {point, solved};
}

}  // namespace

// Records the point of the image just solved. With autoMap "sync" the mount
// is synced to the solved centre, after its position was read.
void IndiTheSky::AutoMap() {
    IndiSession& s = *session_;
    SolvedPoint p = pointOfLastImage(s, "AutoMap");
    p.point.synced = s.settings().autoMap == AutoMapMode::Sync;
    if (p.point.synced) syncMount(s, s.settings().telescope, p.solved);
    appendModelPoint(s.modelPath(), p.point);
}

ImagePointing IndiTheSky::MeasureImage() {
    const ModelPoint p = pointOfLastImage(*session_, "MeasureImage").point;
    return {p.utc, p.mountRaHours, p.mountDecDeg, p.solvedRaHours, p.solvedDecDeg, p.imagePath};
}

}  // namespace vantrel::indi
