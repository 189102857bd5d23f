#include "sim/SimObservatory.h"

#include "model/ModelOffsets.h"
#include "observatory/ImageFiles.h"
#include "observatory/PointingModelFile.h"
#include "platform/AutomationError.h"
#include "platform/AutomationErrors.h"
#include "platform/FileSystem.h"
#include "platform/LocalTime.h"
#include "platform/NumberText.h"
#include "platform/Seams.h"
#include "solve/AstrometrySolver.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <thread>

namespace vantrel::sim {

namespace {

// Seed streams, so that noise, pictures and solutions never share numbers.
constexpr std::uint64_t kNoiseStream = 1;
constexpr std::uint64_t kExposureStream = 2;
constexpr std::uint64_t kSolveStream = 3;

constexpr double kDegToRad = 3.14159265358979323846 / 180.0;

// Moves towards the target by at most `maxStep` and never past it: from 10 with delta -30 and step
// 5 it gives 5, with step 50 it gives -20. Callers can therefore pass a time beyond the arrival
// and still get the target.
double stepToward(double from, double delta, double maxStep) {
    return from + std::copysign(std::min(std::fabs(delta), maxStep), delta);
}

}  // namespace

// clock_ is built from config_, so config_ must stay declared before it in the class. Trailing
// slashes are cut from the folder because paths are made by appending "/Simulator"; a lone "/" is
// kept.
SimObservatory::SimObservatory(SimConfig config, FaultScript faults, const Clock& clock, std::string dataFolder,
                               PlateSolving solving)
    : config_(std::move(config)),
      faults_(std::move(faults)),
      solving_(std::move(solving)),
      clock_(clock, config_.timeScale, config_.startUtc),
      dataFolder_(std::move(dataFolder)) {
    while (dataFolder_.size() > 1 && dataFolder_.back() == '/') dataFolder_.pop_back();
    // The mount starts parked, the dome beside it.
    restAz_ = normalizeDeg(config_.parkAz);
    restAlt_ = config_.parkAlt;
    domeRest_ = restAz_;
    double ha = 0, dec = 0;
    azAltToHaDec(restAz_, restAlt_, config_.latitude, ha, dec);
    // Only a "gem" mount flips. The pier side must match the parked hour angle from the start,
    // since the first move compares against it to decide whether it pays for a flip.
    flipped_ = config_.mountType == "gem" && ha >= 0;
}

TimePoint SimObservatory::timeAt(double simSeconds) const { return clock_.at(simSeconds); }

// Public queries of the mount and dome call this first, so a motion whose time has run out is
// settled before its state is read.
void SimObservatory::update() {
    double t = now();
    settleSlew(t);
    settleDome(t);
}

// --- mount

void SimObservatory::interpolatedAzAlt(double t, double& azDeg, double& altDeg) const {
    // A slew under way takes precedence over the rest state, which still describes the position
    // before it.
    if (slew_) {
        double elapsed = std::max(0.0, t - slew_->start);
        // A stalled slew gets stuck halfway.
        if (slew_->stall) elapsed = std::min(elapsed, slew_->duration / 2);
        // Both axes run at the same rate and each stops at its own target. With 20 degrees of
        // azimuth and 10 of altitude at 2 degrees a second, altitude arrives after 5 s and azimuth
        // after 10 s. Any flip time comes after that, with the position already at the target.
        double step = config_.slewRate * elapsed;
        azDeg = normalizeDeg(stepToward(slew_->fromAz, shortestTurnDeg(slew_->fromAz, slew_->toAz), step));
        altDeg = stepToward(slew_->fromAlt, slew_->toAlt - slew_->fromAlt, step);
        return;
    }
    if (tracking_) {
        // While tracking, RA is fixed and the hour angle grows with sidereal time, so azimuth and
        // altitude drift with `t`.
        double ha = localSiderealDeg(timeAt(t), config_.longitude) - restRaDeg_;
        haDecToAzAlt(ha, restDec_, config_.latitude, azDeg, altDeg);
        return;
    }
    azDeg = restAz_;
    altDeg = restAlt_;
}

void SimObservatory::haDecAt(double t, double& haDeg, double& decDeg) const {
    // At rest and tracking, the stored RA/Dec is used directly, which keeps declination exactly
    // constant. Every other state goes through azimuth and altitude.
    if (!slew_ && tracking_) {
        haDeg = normalizeHaDeg(localSiderealDeg(timeAt(t), config_.longitude) - restRaDeg_);
        decDeg = restDec_;
        return;
    }
    double az = 0, alt = 0;
    interpolatedAzAlt(t, az, alt);
    azAltToHaDec(az, alt, config_.latitude, haDeg, decDeg);
}

// Brings the mount to rest at `az`/`alt` as of simulated time `t`: tracking
// that RA/Dec, or holding the position when parked.
void SimObservatory::settleSlew(double t) {
    // A stalled slew is never settled here, so slewComplete() stays false until abortSlew() or a
    // new move clears it.
    if (!slew_ || slew_->stall || t < slew_->start + slew_->duration) return;
    double end = slew_->start + slew_->duration;
    restAz_ = slew_->toAz;
    restAlt_ = slew_->toAlt;
    tracking_ = !slew_->park;
    if (tracking_) {
        double ha = 0;
        azAltToHaDec(restAz_, restAlt_, config_.latitude, ha, restDec_);
        // RA is anchored at the slew's end, not at the time of this call. If a slew ended at 20 s
        // and was first polled at 80 s, using 80 s would shift the tracked RA by about a quarter
        // of a degree.
        restRaDeg_ = normalizeDeg(localSiderealDeg(timeAt(end), config_.longitude) - ha);
    }
    // A scripted error shows only once the slew has ended, and the mount still comes to rest at
    // its target.
    lastError_ = slew_->error.value_or(0);
    slew_.reset();
}

void SimObservatory::startMove(double azDeg, double altDeg, bool park) {
    // Settles a finished slew before the start position is taken. A slew still running is
    // replaced, and the new one sets out from wherever the mount is at that moment.
    update();
    double t = now();
    Slew s;
    s.start = t;
    interpolatedAzAlt(t, s.fromAz, s.fromAlt);
    s.toAz = normalizeDeg(azDeg);
    s.toAlt = altDeg;
    s.park = park;
    // The axis with the longer way decides the time: azimuth 350 to 10 is 20 degrees, altitude 40
    // to 50 is 10, so at 2 degrees a second the move takes 10 s.
    s.duration =
        std::max(std::fabs(shortestTurnDeg(s.fromAz, s.toAz)), std::fabs(s.toAlt - s.fromAlt)) / config_.slewRate;
    double targetHa = 0, targetDec = 0;
    azAltToHaDec(s.toAz, s.toAlt, config_.latitude, targetHa, targetDec);
    const bool flipped = config_.mountType == "gem" && targetHa >= 0;
    // Compared with the side of the previous move, so flipped_ may be overwritten only after this
    // line.
    if (flipped != flipped_) s.duration += config_.flipSeconds;
    FaultScript::Behaviour behaviour = faults_.nextMotion("Telescope");
    s.stall = behaviour.stall;
    s.error = behaviour.slewError;
    slew_ = s;
    lastError_ = 0;
    refused_.reset();
    // A new move number gives truePointingAt() a new noise seed, so returning to the same target
    // lands on a slightly different spot.
    ++moves_;
    flipped_ = flipped;

    // The dome is slaved: a move of the mount sends it to the new azimuth,
    // unless the telescope still looks out through the slit.
    const double domeFrom = domeAzAt(t);
    // With a slit 10 degrees wide and the dome at 100, a target at 104 leaves the dome alone and
    // one at 106 turns it. A width of 0 or less makes the dome follow every move.
    if (config_.slitWidth <= 0 || std::fabs(shortestTurnDeg(domeFrom, s.toAz)) > config_.slitWidth / 2) {
        DomeMove d;
        d.start = t;
        d.from = domeFrom;
        d.to = s.toAz;
        d.duration = std::fabs(shortestTurnDeg(d.from, d.to)) / config_.domeRate;
        d.stall = faults_.nextMotion("Dome").stall;
        domeMove_ = d;
    }

    if (mount.asynchronous == 0) {
        // A stalled slew returns after its normal time, still incomplete, so
        // that the caller's poll (and its Stop) still gets a say.
        clock_.waitUntil(t + s.duration);
        // Settles the finished slew so that the caller finds the mount at rest. Only the mount is
        // waited for; the dome may still be turning.
        update();
    }
}

void SimObservatory::slewTo(double azDeg, double altDeg) {
    if (!std::isfinite(azDeg) || !std::isfinite(altDeg) || altDeg > 90)
        throw AutomationError(errnum::InvalidValue, "SlewToAzAlt: Az " + formatNumber(azDeg) + ", Alt " +
                                                        formatNumber(altDeg) + " is not a position in the sky.");
    if (altDeg < config_.minAltitude) {
        update();
        refused_ = kSlewBelowHorizon;
        return;
    }
    startMove(azDeg, altDeg, false);
}

// Goes straight to startMove(), so the minimum altitude does not apply to the park position.
void SimObservatory::park() { startMove(config_.parkAz, config_.parkAlt, true); }

bool SimObservatory::slewComplete() {
    update();
    return !slew_;
}

void SimObservatory::abortSlew() {
    update();
    if (!slew_) return;
    double t = now();
    interpolatedAzAlt(t, restAz_, restAlt_);
    tracking_ = !slew_->park;
    if (tracking_) {
        double ha = 0;
        azAltToHaDec(restAz_, restAlt_, config_.latitude, ha, restDec_);
        restRaDeg_ = normalizeDeg(localSiderealDeg(timeAt(t), config_.longitude) - ha);
    }
    slew_.reset();
    lastError_ = errnum::SlewAborted;
    refused_.reset();
}

std::int32_t SimObservatory::lastSlewError() {
    update();
    // A refusal hides the result of the last real slew until a new move starts or a slew is
    // aborted.
    return refused_ ? *refused_ : lastError_;
}

MountReading SimObservatory::mountReading() {
    update();
    return mountReadingAt(now());
}

MountReading SimObservatory::mountReadingAt(double t) const {
    MountReading m;
    interpolatedAzAlt(t, m.azDeg, m.altDeg);
    double ha = 0;
    haDecAt(t, ha, m.decDeg);
    // RA is sidereal time minus hour angle, in hours: a sidereal time of 100 degrees and an hour
    // angle of -20 give 120 degrees, or 8 hours.
    m.raHours = normalizeDeg(localSiderealDeg(timeAt(t), config_.longitude) - ha) / 15.0;
    return m;
}

TruePointing SimObservatory::truePointing() {
    update();
    return truePointingAt(now());
}

// Starts from the hour angle and declination the mount reports, applies the configured model
// terms, then scatters the result by the noise. It changes no state, so asking twice for the same
// time gives the same answer until the mount moves again.
TruePointing SimObservatory::truePointingAt(double t) const {
    double ha = 0, dec = 0;
    haDecAt(t, ha, dec);
    const model::MountPlace place{ha * kDegToRad, dec * kDegToRad, config_.latitude * kDegToRad, flipped_};
    // The terms move the coordinates themselves, exactly; the noise is a
    // small scatter on the sky around that.
    const model::HaDec pointed = model::pointedPosition(config_.terms, place);
    // Repeatability: fresh noise for every move, steady while the mount rests.
    std::uint64_t key = mixSeed(mixSeed(config_.seed, kNoiseStream), static_cast<std::uint64_t>(moves_));
    // Two sub-keys keep the two noise components independent. The amplitude is in arc seconds, the
    // unit applyOffset() takes.
    const model::SkyShift noise{config_.noise * gaussian(mixSeed(key, 1)), config_.noise * gaussian(mixSeed(key, 2))};
    double trueHa = 0, trueDec = 0;
    applyOffset(pointed.haRad / kDegToRad, pointed.decRad / kDegToRad, noise, trueHa, trueDec);

    TruePointing p;
    p.raHours = normalizeDeg(localSiderealDeg(timeAt(t), config_.longitude) - trueHa) / 15.0;
    p.decDeg = trueDec;
    // A flipped mount holds the camera upside down: a north angle of 10 becomes 190.
    p.positionAngleDeg = normalizeDeg(config_.northAngle + (flipped_ ? 180.0 : 0.0));
    haDecToAzAlt(trueHa, trueDec, config_.latitude, p.azimuthDeg, p.altitudeDeg);
    return p;
}

// --- dome

double SimObservatory::domeAzAt(double t) const {
    // Works like the mount's interpolation: the shorter way round at a constant rate, held at the
    // target on arrival, or stuck halfway if stalled.
    if (!domeMove_) return domeRest_;
    double elapsed = std::max(0.0, t - domeMove_->start);
    if (domeMove_->stall) elapsed = std::min(elapsed, domeMove_->duration / 2);
    return normalizeDeg(
        stepToward(domeMove_->from, shortestTurnDeg(domeMove_->from, domeMove_->to), config_.domeRate * elapsed));
}

void SimObservatory::settleDome(double t) {
    if (!domeMove_ || domeMove_->stall || t < domeMove_->start + domeMove_->duration) return;
    domeRest_ = domeMove_->to;
    domeMove_.reset();
}

bool SimObservatory::domeComplete() {
    update();
    return !domeMove_;
}

double SimObservatory::domeAzimuth() {
    update();
    return domeAzAt(now());
}

// --- camera

int SimObservatory::binnedWidth() const { return config_.chipWidth / std::max<int>(1, camera.settings.binX); }
int SimObservatory::binnedHeight() const { return config_.chipHeight / std::max<int>(1, camera.settings.binX); }

std::int64_t SimObservatory::usedLeft() const {
    // Clamped to a pixel on the chip, so at least one column is left to the right of the edge.
    return std::clamp<std::int64_t>(camera.settings.left, 0, config_.chipWidth - 1);
}
std::int64_t SimObservatory::usedTop() const {
    return std::clamp<std::int64_t>(camera.settings.top, 0, config_.chipHeight - 1);
}

void SimObservatory::startExposure() {
    finishExposure();
    if (exposure_) throw AutomationError(simerr::Busy, "takeImage: an exposure is already in progress.");
    const CameraSettings& c = camera.settings;
    const int bin = c.binX;
    ExposureRequest request;
    if (c.subframe) {
        std::int64_t left = usedLeft(), top = usedTop();
        std::int64_t right = c.right < 0 ? config_.chipWidth : std::min<std::int64_t>(c.right, config_.chipWidth);
        std::int64_t bottom = c.bottom < 0 ? config_.chipHeight : std::min<std::int64_t>(c.bottom, config_.chipHeight);
        if (right - left < bin || bottom - top < bin)
            throw AutomationError(errnum::InvalidValue,
                                  "takeImage: the subframe is empty (SubframeRight/Bottom must lie beyond Left/Top).");
        request.subLeft = static_cast<int>(left / bin);
        request.subTop = static_cast<int>(top / bin);
        request.subWidth = static_cast<int>((right - left) / bin);
        request.subHeight = static_cast<int>((bottom - top) / bin);
    }
    double t = now();
    const TimePoint when = timeAt(t);
    // The picture and the point it gives belong to the exposure's middle.
    request.middleSeconds = t + c.exposureSeconds / 2;
    request.truth = truePointingAt(request.middleSeconds);
    const MountReading reading = mountReading();
    request.mountPointing = ofDateToJ2000({reading.raHours * 15.0, reading.decDeg}, when);
    request.exposureSeconds = c.exposureSeconds;
    request.binning = bin;
    request.chipWidth = config_.chipWidth;
    request.chipHeight = config_.chipHeight;
    request.pixelScale = config_.pixelScale;
    if (!config_.filters.empty()) request.filter = config_.filters.at(static_cast<std::size_t>(c.filterIndex));
    request.dateUtc = utcText(when);
    // Bias, dark and flat frames show no stars.
    request.typicalStars = c.frame == 1 ? config_.stars : 0;
    if (c.frame == 1) request.catalogue = catalogueField(request.truth, when);
    request.seed = mixSeed(mixSeed(config_.seed, kExposureStream), static_cast<std::uint64_t>(++exposures_));

    Exposure e;
    e.start = t;
    e.exposeSeconds = c.exposureSeconds;
    e.readoutSeconds = config_.readoutSeconds;
    e.stall = faults_.nextMotion("Camera").stall;
    e.request = request;
    exposure_ = e;
    if (c.asynchronous == 0) {
        clock_.waitUntil(t + e.exposeSeconds + e.readoutSeconds);
        finishExposure();
    }
}

std::optional<CatalogueField> SimObservatory::catalogueField(const TruePointing& truth, TimePoint when) {
    if (!catalogueOpened_) {
        // Set before opening, so a catalogue that fails to open is not tried again at every
        // exposure.
        catalogueOpened_ = true;
        if (!config_.catalogueFolder.empty()) catalogue_ = StarCatalogue::open(config_.catalogueFolder);
    }
    if (!catalogue_ || catalogue_->empty()) return std::nullopt;
    const SkyPosition ofDate{truth.raHours * 15.0, truth.decDeg};
    CatalogueField field;
    // The centre and position angle are turned from the equinox of date to J2000 before the star
    // search uses them.
    field.centre = ofDateToJ2000(ofDate, when);
    field.positionAngleDeg = positionAngleToJ2000(ofDate, truth.positionAngleDeg, when);
    // Every star the chip can see, whatever the binning or subframe.
    const double halfDiagonalDeg =
        std::hypot(config_.chipWidth, config_.chipHeight) / 2.0 * config_.pixelScale / 3600.0;
    // The margin keeps stars at the corners: a chip of 3000 by 4000 pixels at 1.44 arc seconds has
    // a half diagonal of 1 degree, so stars within 1.02 degrees are fetched.
    field.stars = catalogue_->starsWithin(field.centre.raDeg, field.centre.decDeg, halfDiagonalDeg * 1.01 + 0.01);
    return field;
}

std::string SimObservatory::nextImagePath() {
    // The vantrel:: prefix is needed, since the member of the same name hides the free function
    // here.
    return vantrel::nextImagePath(config_.imageFolder, camera.settings.autoSavePrefix);
}

void SimObservatory::finishExposure() {
    if (!exposure_ || exposure_->stall) return;
    if (now() < exposure_->start + exposure_->exposeSeconds + exposure_->readoutSeconds) return;
    ExposureRequest request = exposure_->request;
    // Both are cleared before any step that can throw. A failed save is then raised once and not
    // repeated by every later poll, and lastImage() cannot pass off the previous picture as the
    // new one.
    exposure_.reset();
    lastImage_.reset();
    std::string path;
    if (camera.settings.autoSave != 0) {
        path = nextImagePath();
    } else {
        // Not auto-saved: kept where the image object can still reach it.
        std::string folder = dataFolder_ + "/Simulator";
        if (std::string why = fs::createFolders(folder); !why.empty())
            throw AutomationError(errnum::PathNotFound, "Cannot create the folder " + folder + ": " + why);
        path = folder + "/Unsaved.FIT";
    }
    lastImage_ = std::make_shared<SimImage>(takeExposure(request, path));
    // Must follow the assignment of lastImage_, whose path is handed over as the one to keep.
    if (camera.settings.autoSave != 0) pruneImages();
}

void SimObservatory::pruneImages() {
    // 0 keeps every picture; any other setting below 2 is raised to 2.
    if (config_.keepImages == 0) return;
    // The picture just taken is the one solved next: never deleted.
    const std::size_t keep = static_cast<std::size_t>(std::max(config_.keepImages, 2));
    const std::vector<std::string> failures =
        vantrel::pruneImages(config_.imageFolder, camera.settings.autoSavePrefix, keep, {lastImage_->path});
    // The flag is set only when a report function exists, so a failure before setReport() does not
    // use up the single message.
    if (!failures.empty() && !pruneFailureReported_ && report_) {
        pruneFailureReported_ = true;
        report_("The simulator could not delete its old picture " + failures.front() +
                ". The run goes on; pictures it cannot delete stay.");
    }
}

bool SimObservatory::exposureComplete() {
    finishExposure();
    return !exposure_;
}

std::string SimObservatory::exposureStatus() {
    finishExposure();
    if (!exposure_) return "Ready";
    double left = exposure_->start + exposure_->exposeSeconds - now();
    // Rounded up, so 2.3 s shows as 3 and the count never reads 0 while light is still gathered. A
    // stalled exposure ends up showing "Reading out" for good.
    if (left > 0) return "Exposing: " + std::to_string(static_cast<long>(std::ceil(left))) + " s left";
    return "Reading out";
}

void SimObservatory::abortExposure() {
    // An exposure that has already ended still becomes a picture; only one that is unfinished or
    // stalled is dropped.
    finishExposure();
    exposure_.reset();
}

std::shared_ptr<SimImage> SimObservatory::lastImage() {
    finishExposure();
    return lastImage_;
}

void SimObservatory::solveImage(SimImage& image, double givenScale) {
    if (!(givenScale > 0)) givenScale = image.request.pixelScale * image.request.binning;
    if (solving_.settings.kind == SolverKind::Astrometry) {
        AstrometryRequest request{image.path, givenScale, readPointingHint(image.path),
                                  solving_.settings.timeoutSeconds, model::retrySearchRadiusForFile(modelPath())};
        SolveFieldResult result = solveWithAstrometry(request, solving_.events, solving_.stopRequested);
        applySolution(image, result.wcs, std::move(result.matched), timeAt(image.request.middleSeconds));
        return;
    }
    // The solution is there solveSeconds after the call; the wait serves the
    // program's events, and Stop ends it early.
    clock_.waitUntil(now() + config_.solveSeconds, [this] {
        if (solving_.stopRequested && solving_.stopRequested()) return false;
        if (solving_.events)
            solving_.events->waitForEvents();
        else
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        return true;
    });
    solve(image, givenScale, config_.minSolveStars, mixSeed(mixSeed(image.request.seed, kSolveStream), 0));
}

// --- pointing model

ModelPoint SimObservatory::pointOfLastImage() {
    std::shared_ptr<SimImage> image = lastImage();
    if (!image || !image->solved)
        throw AutomationError(simerr::CannotMap,
                              "AutoMap needs a solved image: take an image and solve it (InsertWCS) first.");
    // The point is the picture's: the mount, the sky and the time as of the
    // exposure's middle, however long reading out and solving took.
    update();
    const double middle = image->request.middleSeconds;
    const MountReading m = mountReadingAt(middle);
    const TimePoint when = timeAt(middle);
    ModelPoint point;
    point.utc = utcText(when);
    point.mountRaHours = m.raHours;
    point.mountDecDeg = m.decDeg;
    point.solvedRaHours = image->solvedRaHours;
    point.solvedDecDeg = image->solvedDecDeg;
    point.imagePath = image->path;
    point.latitudeDeg = config_.latitude;
    point.longitudeDeg = config_.longitude;
    // The same sidereal time the mount's RA was figured with, so RA and LST
    // give back the hour angle it reported.
    point.lstHours = localSiderealDeg(when, config_.longitude) / 15.0;
    // Flipped is the hour angle >= 0 side: the telescope east of the pier.
    if (config_.mountType == "gem") point.pierSide = flipped_ ? "east" : "west";
    point.mountAzDeg = m.azDeg;
    point.mountAltDeg = m.altDeg;
    return point;
}

// The point is built before the file is touched, so a missing or unsolved image throws and appends
// nothing.
void SimObservatory::autoMap() { appendModelPoint(modelPath(), pointOfLastImage()); }

}  // namespace vantrel::sim
