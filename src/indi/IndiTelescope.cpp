// The mount: EQUATORIAL_EOD_COORD (JNow), ON_COORD_SET, TELESCOPE_ABORT_MOTION,
// TELESCOPE_PARK and GEOGRAPHIC_COORD, the site its horizon is figured for.
#include "indi/IndiErrors.h"
#include "indi/IndiObjects.h"
#include "indi/MountSky.h"
#include "platform/AutomationError.h"
#include "platform/AutomationErrors.h"
#include "platform/StoreNames.h"

#include <erfa.h>
#include <erfam.h>
#include <cmath>

namespace vantrel::indi {

namespace {

constexpr const char* kCoords = "EQUATORIAL_EOD_COORD";
constexpr const char* kPark = "TELESCOPE_PARK";

// Settles the move in progress once it has ended: sets the last slew error.
void settleMove(IndiSession& s) {
    if (!s.mount.move) return;
    const MountMove& m = *s.mount.move;
    const PropertyRecord* r = s.tree().find(s.settings().telescope, m.property);
    std::optional<std::int32_t> outcome;
    if (!r) {
        outcome = kSlewNotStarted;
    } else if (r->lastAlert > m.sentAt) {
        outcome = kSlewAlert;
    } else if (r->lastBusy > m.sentAt) {
        if (r->value.state != PropertyState::Busy) outcome = 0;
    } else if (r->updated > m.sentAt && r->value.state == PropertyState::Ok && m.arrived && m.arrived()) {
        outcome = 0;
    } else if (s.seconds() - m.startSeconds >= kSlewStartSeconds) {
        outcome = kSlewNotStarted;
    }
    if (!outcome) return;
    s.mount.lastSlewError = *outcome;
    s.mount.move.reset();
}

}  // namespace

Site mountSite(const IndiSession& s) {
    const std::string& mount = s.settings().telescope;
    return Site{s.number(mount, "GEOGRAPHIC_COORD", "LAT"), s.number(mount, "GEOGRAPHIC_COORD", "LONG"),
                s.number(mount, "GEOGRAPHIC_COORD", "ELEV")};
}

double separationDeg(SkyPosition a, SkyPosition b) {
    return eraSeps(a.raDeg * ERFA_DD2R, a.decDeg * ERFA_DD2R, b.raDeg * ERFA_DD2R, b.decDeg * ERFA_DD2R) * ERFA_DR2D;
}

std::optional<SkyPosition> mountJNow(const IndiSession& s) {
    const std::string& mount = s.settings().telescope;
    auto ra = s.tree().number(mount, kCoords, "RA");
    auto dec = s.tree().number(mount, kCoords, "DEC");
    if (!ra || !dec) return std::nullopt;
    return SkyPosition{*ra * 15, *dec};
}

std::optional<AzAlt> mountAzAlt(const IndiSession& s) {
    const std::string& mount = s.settings().telescope;
    std::optional<SkyPosition> jnow = mountJNow(s);
    auto lat = s.tree().number(mount, "GEOGRAPHIC_COORD", "LAT");
    auto lon = s.tree().number(mount, "GEOGRAPHIC_COORD", "LONG");
    if (!jnow || !lat || !lon) return std::nullopt;
    return jnowToAzAlt(*jnow, Site{*lat, *lon, 0}, s.utc());
}

const std::string& IndiTelescope::device(const char* member) {
    session_->pump();
    session_->requireConnected(session_->mount.connected, "telescope", member);
    return session_->settings().telescope;
}

void IndiTelescope::Connect() {
    session_->connectDevice(session_->settings().telescope, keys::observatory::indiTelescope,
                            {kCoords, "ON_COORD_SET", "TELESCOPE_ABORT_MOTION", "GEOGRAPHIC_COORD"});
    session_->mount.connected = true;
}

// Never disconnects the device on the server: other programs may be using it.
void IndiTelescope::Disconnect() { session_->mount.connected = false; }

void IndiTelescope::Asynchronous(std::int16_t value) {
    device("Asynchronous");
    session_->mount.asynchronous = value;
}

// Waits for the move when moves are synchronous; Stop aborts it.
void IndiTelescope::startMove() {
    if (session_->mount.asynchronous != 0) return;
    const auto& stop = session_->environment().stopRequested;
    bool stopped = false;
    session_->waitUntil(
        [&] {
            if (stop && stop()) stopped = true;
            return stopped || IsSlewComplete() != 0;
        },
        1e9);
    if (stopped) Abort();
}

void IndiTelescope::SlewToAzAlt(double az, double alt, const std::string&) {
    const std::string& mount = device("SlewToAzAlt");
    if (!std::isfinite(az) || !std::isfinite(alt) || alt < -90 || alt > 90)
        throw AutomationError(errnum::InvalidValue, "SlewToAzAlt: altitude must be -90 to 90 degrees.");
    const SkyPosition target = azAltToJNow(az, alt, mountSite(*session_), session_->utc());
    const std::uint64_t sentAt = session_->tree().sequence();
    session_->sendSwitch(mount, "ON_COORD_SET", "TRACK");
    session_->sendNumbers(mount, kCoords, {{"RA", target.raDeg / 15}, {"DEC", target.decDeg}});
    IndiSession* s = session_.get();
    session_->mount.move = MountMove{kCoords, sentAt, session_->seconds(), [s, target] {
                                         std::optional<SkyPosition> now = mountJNow(*s);
                                         return now && separationDeg(*now, target) < kArrivedDeg;
                                     }};
    startMove();
}

std::int16_t IndiTelescope::IsSlewComplete() {
    device("IsSlewComplete");
    settleMove(*session_);
    return session_->mount.move ? 0 : 1;
}

void IndiTelescope::Abort() {
    const std::string& mount = device("Abort");
    session_->sendSwitch(mount, "TELESCOPE_ABORT_MOTION", "ABORT");
    if (session_->mount.move) {
        session_->mount.move.reset();
        session_->mount.lastSlewError = errnum::SlewAborted;
    }
}

std::int32_t IndiTelescope::GetLastSlewError() {
    device("GetLastSlewError");
    settleMove(*session_);
    return session_->mount.move ? 0 : session_->mount.lastSlewError;
}

void IndiTelescope::GetAzAlt() {
    device("GetAzAlt");
    std::optional<AzAlt> h = mountAzAlt(*session_);
    if (!h) throw AutomationError(indierr::DeviceMissing, "GetAzAlt: the mount has not told its position.");
    az_ = h->azDeg;
    alt_ = h->altDeg;
}

double IndiTelescope::dAz() {
    device("dAz");
    return az_;
}

double IndiTelescope::dAlt() {
    device("dAlt");
    return alt_;
}

void IndiTelescope::GetRaDec() {
    const std::string& mount = device("GetRaDec");
    ra_ = session_->number(mount, kCoords, "RA");
    dec_ = session_->number(mount, kCoords, "DEC");
}

double IndiTelescope::dRA() {
    device("dRA");
    return ra_;
}

double IndiTelescope::dDec() {
    device("dDec");
    return dec_;
}

void IndiTelescope::Park() {
    const std::string& mount = device("Park");
    if (!session_->tree().find(mount, kPark))
        throw AutomationError(indierr::NotSupported, "Park: the INDI mount \"" + mount + "\" cannot park.");
    const std::uint64_t sentAt = session_->tree().sequence();
    session_->sendSwitch(mount, kPark, "PARK");
    IndiSession* s = session_.get();
    session_->mount.move = MountMove{kPark, sentAt, session_->seconds(),
                                     [s, mount] { return s->tree().switchOn(mount, kPark, "PARK").value_or(false); }};
    startMove();
}

}  // namespace vantrel::indi
