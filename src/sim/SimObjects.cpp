#include "sim/SimObjects.h"

#include "platform/AutomationError.h"
#include "platform/AutomationErrors.h"
#include "platform/NumberText.h"

#include <cmath>

namespace vantrel::sim {

namespace {

// [[noreturn]] tells the compiler that control does not come back, so callers need no return or
// else after the check.
[[noreturn]] void notConnected(const std::string& what, const char* member) {
    throw AutomationError(simerr::NotConnected,
                          std::string(member) + ": the simulated " + what + " is not connected; call Connect first.");
}

[[noreturn]] void invalid(const char* member, const std::string& why) {
    throw AutomationError(errnum::InvalidValue, std::string(member) + ": " + why);
}

}  // namespace

// --- TheSky

void SimTheSky::Connect() {
    world_->faults().call("TheSky", "Connect");
    world_->theSky.connected = true;
}

// Disconnecting does not require a connection, so repeating it just stores false again.
void SimTheSky::Disconnect() {
    world_->faults().call("TheSky", "Disconnect");
    world_->theSky.connected = false;
}

void SimTheSky::AutoMap() {
    world_->faults().call("TheSky", "AutoMap");
    if (!world_->theSky.connected) notConnected("TheSky", "AutoMap");
    if (!world_->mount.connected) throw AutomationError(simerr::CannotMap, "AutoMap: the telescope is not connected.");
    world_->autoMap();
}

ImagePointing SimTheSky::MeasureImage() {
    world_->faults().call("TheSky", "MeasureImage");
    if (!world_->theSky.connected) notConnected("TheSky", "MeasureImage");
    if (!world_->mount.connected)
        throw AutomationError(simerr::CannotMap, "MeasureImage: the telescope is not connected.");
    // The result pairs the mount's coordinates with the solved ones for the last image; unlike
    // AutoMap, this method hands the point back to the caller.
    const ModelPoint p = world_->pointOfLastImage();
    return {p.utc, p.mountRaHours, p.mountDecDeg, p.solvedRaHours, p.solvedDecDeg, p.imagePath};
}

// --- Telescope

void SimTelescope::member(const char* name) {
    // The call is counted before the connection test, so a call refused as not connected still
    // advances the fault script.
    world_->faults().call("Telescope", name);
    if (!world_->mount.connected) notConnected("telescope", name);
}

void SimTelescope::Connect() {
    world_->faults().call("Telescope", "Connect");
    world_->mount.connected = true;
}

void SimTelescope::Disconnect() {
    world_->faults().call("Telescope", "Disconnect");
    world_->mount.connected = false;
}

void SimTelescope::Asynchronous(std::int16_t value) {
    member("Asynchronous");
    world_->mount.asynchronous = value;
}

// The object name is ignored; the azimuth and altitude alone set the target.
void SimTelescope::SlewToAzAlt(double az, double alt, const std::string&) {
    member("SlewToAzAlt");
    world_->slewTo(az, alt);
}

// Automation booleans travel as 16-bit integers here: 1 for complete, 0 for still moving.
std::int16_t SimTelescope::IsSlewComplete() {
    member("IsSlewComplete");
    return world_->slewComplete() ? 1 : 0;
}

void SimTelescope::Abort() {
    member("Abort");
    world_->abortSlew();
}

std::int32_t SimTelescope::GetLastSlewError() {
    member("GetLastSlewError");
    return world_->lastSlewError();
}

// Takes azimuth and altitude from one reading, so the pair belongs to the same moment even while
// the mount is slewing. Reading the world separately in dAz and dAlt could mix two moments.
void SimTelescope::GetAzAlt() {
    member("GetAzAlt");
    MountReading m = world_->mountReading();
    az_ = m.azDeg;
    alt_ = m.altDeg;
}

// Returns the stored azimuth and does not read the mount again: it is 0 before the first GetAzAlt
// and stays put during a slew until GetAzAlt is called again.
double SimTelescope::dAz() {
    member("dAz");
    return az_;
}

double SimTelescope::dAlt() {
    member("dAlt");
    return alt_;
}

// Fills a pair of its own, so it leaves the values behind dAz and dAlt untouched.
void SimTelescope::GetRaDec() {
    member("GetRaDec");
    MountReading m = world_->mountReading();
    ra_ = m.raHours;
    dec_ = m.decDeg;
}

double SimTelescope::dRA() {
    member("dRA");
    return ra_;
}

double SimTelescope::dDec() {
    member("dDec");
    return dec_;
}

void SimTelescope::Park() {
    member("Park");
    world_->park();
}

// --- Camera

void SimCamera::setting(const char* name) { world_->faults().call("Camera", name); }

// Used where the answer or action depends on the camera itself, such as chip size, filter names
// and starting an exposure.
void SimCamera::hardware(const char* name) {
    world_->faults().call("Camera", name);
    if (!world_->camera.connected) notConnected("camera", name);
}

void SimCamera::Connect() {
    world_->faults().call("Camera", "Connect");
    world_->camera.connected = true;
}

void SimCamera::lAsynchronous(std::int16_t value) {
    setting("lAsynchronous");
    world_->camera.settings.asynchronous = value;
}

void SimCamera::Frame(std::int16_t value) {
    setting("Frame");
    // The check comes after the call is counted and before the store, so an invalid type keeps the
    // earlier frame setting.
    if (value < 1 || value > 4) invalid("Frame", "the frame type must be 1 (light), 2 (bias), 3 (dark) or 4 (flat).");
    world_->camera.settings.frame = value;
}

void SimCamera::Series(std::int16_t value) {
    setting("Series");
    world_->camera.settings.series = value;
}

void SimCamera::AutoSaveOn(std::int16_t value) {
    setting("AutoSaveOn");
    world_->camera.settings.autoSave = value;
}

void SimCamera::AutoSavePrefix(const std::string& value) {
    setting("AutoSavePrefix");
    // A "/" would turn the prefix into a path with folders of its own.
    if (value.find('/') != std::string::npos) invalid("AutoSavePrefix", "the prefix cannot hold \"/\".");
    world_->camera.settings.autoSavePrefix = value;
}

void SimCamera::ImageReduction(std::int16_t value) {
    setting("ImageReduction");
    world_->camera.settings.imageReduction = value;
}

void SimCamera::FilterIndexZeroBased(std::int16_t value) {
    setting("FilterIndexZeroBased");
    std::size_t count = world_->config().filters.size();
    if (value < 0 || static_cast<std::size_t>(value) >= std::max<std::size_t>(count, 1))
        invalid("FilterIndexZeroBased", count == 0
                                            ? std::string("there is no filter wheel.")
                                            : "the filter index must be 0 to " + std::to_string(count - 1) + ".");
    world_->camera.settings.filterIndex = value;
}

void SimCamera::Subframe(bool value) {
    setting("Subframe");
    world_->camera.settings.subframe = value;
}

void SimCamera::BinX(std::int16_t value) {
    setting("BinX");
    if (value < 1 || value > 3) invalid("BinX", "binning must be 1 to 3.");
    world_->camera.settings.binX = value;
}

std::int16_t SimCamera::BinX() {
    setting("BinX");
    return world_->camera.settings.binX;
}

void SimCamera::BinY(std::int16_t value) {
    setting("BinY");
    if (value < 1 || value > 3) invalid("BinY", "binning must be 1 to 3.");
    world_->camera.settings.binY = value;
}

void SimCamera::exposureTime(double seconds) {
    setting("exposureTime");
    // isfinite is needed for NaN, which would slip past both comparisons.
    if (!std::isfinite(seconds) || seconds < 0 || seconds > 86400)
        invalid("exposureTime", "the exposure time must be 0 to 86400 seconds, not " + formatNumber(seconds) + ".");
    world_->camera.settings.exposureSeconds = seconds;
}

void SimCamera::SubframeLeft(std::int32_t value) {
    setting("SubframeLeft");
    // Edges are given in binned pixels but stored unbinned, using the binning in force now, so
    // BinX must be set before the edges. At BinX 2 a left edge of 100 is stored as 200; changing
    // to BinX 1 afterwards makes it read as 200, if the world uses it unchanged. The cast comes
    // before the multiplication so that large values cannot overflow 32 bits.
    world_->camera.settings.left = static_cast<std::int64_t>(value) * world_->camera.settings.binX;
}

std::int32_t SimCamera::SubframeLeft() {
    setting("SubframeLeft");
    // Reads the edge the world will use, which need not be the stored one, and converts it back to
    // binned pixels. Integer division drops a remainder: 201 at BinX 2 reads as 100.
    return static_cast<std::int32_t>(world_->usedLeft() / world_->camera.settings.binX);
}

void SimCamera::SubframeTop(std::int32_t value) {
    setting("SubframeTop");
    world_->camera.settings.top = static_cast<std::int64_t>(value) * world_->camera.settings.binX;
}

std::int32_t SimCamera::SubframeTop() {
    setting("SubframeTop");
    return static_cast<std::int32_t>(world_->usedTop() / world_->camera.settings.binX);
}

void SimCamera::SubframeRight(std::int32_t value) {
    setting("SubframeRight");
    CameraSettings& c = world_->camera.settings;
    // Negative edges become 0 here, whereas SubframeLeft and SubframeTop store them as given.
    c.right = std::max<std::int64_t>(0, static_cast<std::int64_t>(value) * c.binX);
}

void SimCamera::SubframeBottom(std::int32_t value) {
    setting("SubframeBottom");
    CameraSettings& c = world_->camera.settings;
    c.bottom = std::max<std::int64_t>(0, static_cast<std::int64_t>(value) * c.binX);
}

std::int32_t SimCamera::WidthInPixels() {
    hardware("WidthInPixels");
    return world_->binnedWidth();
}

std::int32_t SimCamera::HeightInPixels() {
    hardware("HeightInPixels");
    return world_->binnedHeight();
}

std::int16_t SimCamera::lNumberFilters() {
    hardware("lNumberFilters");
    // The cast cannot lose anything, because loadSimConfig cuts the list to 32767 names.
    return static_cast<std::int16_t>(world_->config().filters.size());
}

std::string SimCamera::szFilterName(std::int16_t index) {
    hardware("szFilterName");
    const auto& filters = world_->config().filters;
    if (index < 0 || static_cast<std::size_t>(index) >= filters.size())
        invalid("szFilterName", filters.empty()
                                    ? std::string("there is no filter wheel.")
                                    : "the filter index must be 0 to " + std::to_string(filters.size() - 1) + ".");
    return filters[static_cast<std::size_t>(index)];
}

// Starts the exposure with whatever settings are stored in the world at this moment;
// IsExposureComplete and ExposureStatus then follow it.
void SimCamera::takeImage() {
    hardware("takeImage");
    world_->startExposure();
}

std::int16_t SimCamera::IsExposureComplete() {
    setting("IsExposureComplete");
    return world_->exposureComplete() ? 1 : 0;
}

std::string SimCamera::ExposureStatus() {
    setting("ExposureStatus");
    return world_->exposureStatus();
}

void SimCamera::Abort() {
    setting("Abort");
    world_->abortExposure();
}

// --- Image

SimImage& SimImageObject::attached(const char* member) {
    world_->faults().call("Image", member);
    if (!image_)
        throw AutomationError(errnum::NotAttached,
                              std::string(member) + ": no image attached; call AttachToActive first.");
    return *image_;
}

SimImage& SimImageObject::solved(const char* member) {
    SimImage& image = attached(member);
    if (!image.solved)
        throw AutomationError(errnum::NotSolved,
                              std::string(member) + ": the image has no astrometric solution; call InsertWCS first.");
    return image;
}

void SimImageObject::AttachToActiveImager() {
    world_->faults().call("Image", "AttachToActiveImager");
    image_ = world_->lastImage();
    if (!image_) throw AutomationError(errnum::NoImage, "No image has been taken");
}

void SimImageObject::AttachToActive() {
    world_->faults().call("Image", "AttachToActive");
    image_ = world_->lastImage();
    if (!image_) throw AutomationError(errnum::NoImage, "No image is open");
}

std::string SimImageObject::Path() { return attached("Path").path; }

void SimImageObject::Resize(std::int32_t width, std::int32_t height) {
    SimImage& image = attached("Resize");
    if (width < 1 || height < 1 || width > 20000 || height > 20000)
        invalid("Resize", "the new size must be 1 to 20000 pixels each way.");
    resize(image, width, height);
}

void SimImageObject::Save() { save(attached("Save")); }

void SimImageObject::ScaleInArcsecondsPerPixel(double value) {
    // Calls the fault script directly instead of attached(), so the scale may be given before an
    // image is attached. It stays with the object and serves later InsertWCS calls on other images
    // too.
    world_->faults().call("Image", "ScaleInArcsecondsPerPixel");
    if (!std::isfinite(value) || value < 0) invalid("ScaleInArcsecondsPerPixel", "the scale must be 0 or more.");
    scale_ = value;
}

// The argument is ignored; solving depends only on the attached image and the stored scale.
void SimImageObject::InsertWCS(bool) { world_->solveImage(attached("InsertWCS"), scale_); }

double SimImageObject::NorthAngle() {
    SimImage& image = attached("NorthAngle");
    if (!image.solved)
        throw AutomationError(errnum::NoNorthAngle, "NorthAngle: the image has no astrometric solution.");
    return image.solvedNorthAngleDeg;
}

std::vector<double> SimImageObject::XYToRADec(double x, double y) { return pixelToRaDec(solved("XYToRADec"), x, y); }

std::vector<double> SimImageObject::WCSArray(std::int16_t index) {
    SimImage& image = solved("WCSArray");
    if (index < 0 || index > 2) invalid("WCSArray", "the column must be 0 (x), 1 (y) or 2 (flux).");
    // An image with a wcs returns the stars its solver matched; the loop below serves solved
    // images without one. In both cases the same index selects x, y or flux, so three calls give
    // columns that belong together row by row.
    if (image.wcs) return matchedColumn(image.matched, index);
    // The simulated solver matches every star caught.
    std::vector<double> column;
    column.reserve(image.stars.size());
    for (const SimStar& star : image.stars) column.push_back(index == 0 ? star.x : index == 1 ? star.y : star.flux);
    return column;
}

// --- Dome

void SimDome::member(const char* name) {
    world_->faults().call("Dome", name);
    if (!world_->dome.connected) notConnected("dome", name);
}

void SimDome::Connect() {
    world_->faults().call("Dome", "Connect");
    world_->dome.connected = true;
}

std::int16_t SimDome::IsSlewComplete() {
    member("IsSlewComplete");
    return world_->domeComplete() ? 1 : 0;
}

void SimDome::GetAzEl() {
    member("GetAzEl");
    // Azimuth comes from the dome, but elevation is the mount's altitude. The mount need not be
    // connected for this.
    az_ = world_->domeAzimuth();
    el_ = world_->mountReading().altDeg;
}

double SimDome::dAz() {
    member("dAz");
    return az_;
}

double SimDome::dEl() {
    member("dEl");
    return el_;
}

void SimDome::Disconnect() {
    world_->faults().call("Dome", "Disconnect");
    world_->dome.connected = false;
}

}  // namespace vantrel::sim
