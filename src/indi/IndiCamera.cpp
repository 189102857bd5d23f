// The camera: CCD_EXPOSURE, CCD_INFO, CCD_BINNING, CCD_FRAME, CCD_FRAME_TYPE,
// CCD_ABORT_EXPOSURE and the image BLOB CCD1; a filter wheel's FILTER_SLOT
// and FILTER_NAME. Settings are kept here and sent when an exposure starts.
#include "indi/CameraImage.h"
#include "indi/FitsBlob.h"
#include "indi/IndiErrors.h"
#include "indi/IndiObjects.h"
#include "indi/PierSide.h"
#include "platform/AutomationError.h"
#include "platform/AutomationErrors.h"
#include "platform/NumberText.h"
#include "platform/StoreNames.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace vantrel::indi {

namespace {

constexpr const char* kExposure = "CCD_EXPOSURE";
constexpr const char* kImageBlob = "CCD1";

[[noreturn]] void invalid(const char* member, const std::string& why) {
    throw AutomationError(errnum::InvalidValue, std::string(member) + ": " + why);
}

void checkBinning(const char* member, std::int16_t value) {
    if (value < 1 || value > 3) invalid(member, "binning must be 1 to 3.");
}

// An image of other than the size announced for it did not come as the
// camera sent it; the server passes on whatever a driver gives it.
void checkAnnouncedSize(const BlobArrival& blob) {
    if (!blob.announcedBytes || *blob.announcedBytes == blob.bytes->size()) return;
    throw AutomationError(kImageRefused, "The camera announced an image of " + std::to_string(*blob.announcedBytes) +
                                             " bytes and sent " + std::to_string(blob.bytes->size()) +
                                             "; nothing was written.");
}

}  // namespace

const std::string& IndiCamera::device(const char* member) {
    session_->pump();
    session_->requireConnected(session_->camera.connected, "camera", member);
    return session_->settings().camera;
}

void IndiCamera::Connect() {
    IndiSession& s = *session_;
    s.connectDevice(s.settings().camera, keys::observatory::indiCamera,
                    {kExposure, "CCD_INFO", "CCD_BINNING", "CCD_FRAME", "CCD_ABORT_EXPOSURE", kImageBlob});
    if (!s.settings().filterWheel.empty())
        s.connectDevice(s.settings().filterWheel, keys::observatory::indiFilterWheel, {"FILTER_SLOT", "FILTER_NAME"});
    s.receiveBlobs(s.settings().camera, kImageBlob);
    s.camera.connected = true;
}

void IndiCamera::lAsynchronous(std::int16_t value) { session_->camera.settings.asynchronous = value; }

void IndiCamera::Frame(std::int16_t value) {
    if (value < 1 || value > 4) invalid("Frame", "the frame type must be 1 (light), 2 (bias), 3 (dark) or 4 (flat).");
    session_->camera.settings.frame = value;
}

void IndiCamera::Series(std::int16_t value) { session_->camera.settings.series = value; }
void IndiCamera::AutoSaveOn(std::int16_t value) { session_->camera.settings.autoSave = value; }

void IndiCamera::AutoSavePrefix(const std::string& value) {
    if (value.find('/') != std::string::npos) invalid("AutoSavePrefix", "the prefix cannot hold \"/\".");
    session_->camera.settings.autoSavePrefix = value;
}

// INDI has no standard dark subtraction; the choice is kept and not acted on.
void IndiCamera::ImageReduction(std::int16_t value) { session_->camera.settings.imageReduction = value; }

std::vector<std::string> IndiCamera::filterNames(const char* member) {
    device(member);
    std::vector<std::string> names;
    const std::string& wheel = session_->settings().filterWheel;
    if (wheel.empty()) return names;
    if (const PropertyRecord* r = session_->tree().find(wheel, "FILTER_NAME"))
        for (const auto& [element, name] : r->value.texts) names.push_back(name);
    return names;
}

void IndiCamera::FilterIndexZeroBased(std::int16_t value) {
    const std::size_t count = filterNames("FilterIndexZeroBased").size();
    if (value < 0 || static_cast<std::size_t>(value) >= std::max<std::size_t>(count, 1))
        invalid("FilterIndexZeroBased", count == 0
                                            ? std::string("there is no filter wheel.")
                                            : "the filter index must be 0 to " + std::to_string(count - 1) + ".");
    session_->camera.settings.filterIndex = value;
    if (count > 0)
        session_->sendNumbers(session_->settings().filterWheel, "FILTER_SLOT", {{"FILTER_SLOT_VALUE", value + 1.0}});
}

void IndiCamera::Subframe(bool value) { session_->camera.settings.subframe = value; }

void IndiCamera::BinX(std::int16_t value) {
    checkBinning("BinX", value);
    session_->camera.settings.binX = value;
}

std::int16_t IndiCamera::BinX() { return session_->camera.settings.binX; }

void IndiCamera::BinY(std::int16_t value) {
    checkBinning("BinY", value);
    session_->camera.settings.binY = value;
}

void IndiCamera::exposureTime(double seconds) {
    if (!std::isfinite(seconds) || seconds < 0 || seconds > 86400)
        invalid("exposureTime", "the exposure time must be 0 to 86400 seconds, not " + formatNumber(seconds) + ".");
    session_->camera.settings.exposureSeconds = seconds;
}

void IndiCamera::SubframeLeft(std::int32_t value) {
    CameraSettings& c = session_->camera.settings;
    c.left = std::max<std::int64_t>(0, static_cast<std::int64_t>(value) * c.binX);
}
std::int32_t IndiCamera::SubframeLeft() {
    const CameraSettings& c = session_->camera.settings;
    return static_cast<std::int32_t>(c.left / c.binX);
}
void IndiCamera::SubframeTop(std::int32_t value) {
    CameraSettings& c = session_->camera.settings;
    c.top = std::max<std::int64_t>(0, static_cast<std::int64_t>(value) * c.binX);
}
std::int32_t IndiCamera::SubframeTop() {
    const CameraSettings& c = session_->camera.settings;
    return static_cast<std::int32_t>(c.top / c.binX);
}
void IndiCamera::SubframeRight(std::int32_t value) {
    CameraSettings& c = session_->camera.settings;
    c.right = std::max<std::int64_t>(0, static_cast<std::int64_t>(value) * c.binX);
}
void IndiCamera::SubframeBottom(std::int32_t value) {
    CameraSettings& c = session_->camera.settings;
    c.bottom = std::max<std::int64_t>(0, static_cast<std::int64_t>(value) * c.binX);
}

// A chip size must be a count of pixels that the members' whole numbers can hold.
double IndiCamera::chip(const char* member, const char* element) {
    const std::string& camera = device(member);
    const double pixels = session_->number(camera, "CCD_INFO", element);
    if (!(pixels >= 1 && pixels <= std::numeric_limits<std::int32_t>::max()))
        throw AutomationError(indierr::DeviceMissing, std::string(member) + ": the INDI camera \"" + camera +
                                                          "\" reports a chip size CCD_INFO." + element + " of " +
                                                          formatNumber(pixels) + " pixels.");
    return pixels;
}

std::int32_t IndiCamera::WidthInPixels() {
    return static_cast<std::int32_t>(chip("WidthInPixels", "CCD_MAX_X") / session_->camera.settings.binX);
}

std::int32_t IndiCamera::HeightInPixels() {
    return static_cast<std::int32_t>(chip("HeightInPixels", "CCD_MAX_Y") / session_->camera.settings.binY);
}

std::int16_t IndiCamera::lNumberFilters() { return static_cast<std::int16_t>(filterNames("lNumberFilters").size()); }

std::string IndiCamera::szFilterName(std::int16_t index) {
    const std::vector<std::string> names = filterNames("szFilterName");
    if (index < 0 || static_cast<std::size_t>(index) >= names.size())
        invalid("szFilterName", names.empty()
                                    ? std::string("there is no filter wheel.")
                                    : "the filter index must be 0 to " + std::to_string(names.size() - 1) + ".");
    return names[static_cast<std::size_t>(index)];
}

void IndiCamera::takeImage() {
    const std::string& camera = device("takeImage");
    IndiSession& s = *session_;
    const CameraSettings& c = s.camera.settings;
    const double maxX = chip("takeImage", "CCD_MAX_X"), maxY = chip("takeImage", "CCD_MAX_Y");
    double left = 0, top = 0, right = maxX, bottom = maxY;
    if (c.subframe) {
        left = std::min<double>(c.left, maxX - 1);
        top = std::min<double>(c.top, maxY - 1);
        right = c.right < 0 ? maxX : std::clamp<double>(c.right, left + 1, maxX);
        bottom = c.bottom < 0 ? maxY : std::clamp<double>(c.bottom, top + 1, maxY);
    }
    s.sendNumbers(camera, "CCD_BINNING", {{"HOR_BIN", c.binX}, {"VER_BIN", c.binY}});
    s.sendNumbers(camera, "CCD_FRAME", {{"X", left}, {"Y", top}, {"WIDTH", right - left}, {"HEIGHT", bottom - top}});
    if (s.tree().find(camera, "CCD_FRAME_TYPE")) {
        static const char* const kTypes[] = {"FRAME_LIGHT", "FRAME_BIAS", "FRAME_DARK", "FRAME_FLAT"};
        s.sendSwitch(camera, "CCD_FRAME_TYPE", kTypes[c.frame - 1]);
    }
    // Where the mount points as the exposure starts: the solver's hint.
    std::optional<SkyPosition> mount = mountJNow(s);
    if (mount) mount = apparentToJ2000(*mount, s.utc());
    s.camera.exposure = Exposure{s.tree().sequence(), s.seconds(), c.exposureSeconds, mount, s.utc(), {}, {}};
    s.camera.unanswered = false;
    s.sendNumbers(camera, kExposure, {{"CCD_EXPOSURE_VALUE", c.exposureSeconds}});
}

namespace {

// The mount's place as the exposure ends, read once.
void noteMountAtEnd(IndiSession& s) {
    Exposure& e = *s.camera.exposure;
    if (e.mountAtEnd) return;
    e.mountAtEnd = mountJNow(s);
    e.pierSideAtEnd = reportedPierSide(s.tree(), s.settings().telescope);
}

}  // namespace

std::int16_t IndiCamera::IsExposureComplete() {
    const std::string& camera = device("IsExposureComplete");
    IndiSession& s = *session_;
    if (!s.camera.exposure) return 1;
    const Exposure e = *s.camera.exposure;
    const PropertyRecord* r = s.tree().find(camera, kExposure);
    // Only an image sent after this exposure went Busy is its image: one that
    // an earlier, aborted exposure still sends is not.
    const bool started = r && r->lastBusy > e.sentAt;
    if (started && s.tree().lastBlobSequence(camera) > r->lastBusy) {
        noteMountAtEnd(s);
        const Exposure ended = *s.camera.exposure;
        s.camera.exposure.reset();
        const BlobArrival& blob = *s.tree().lastBlob(camera);
        checkAnnouncedSize(blob);
        auto record = std::make_shared<CameraImageRecord>();
        record->path = saveCameraImage(blob.bytes->data(), blob.bytes->size(), s.imageFolder(),
                                       s.camera.settings.autoSavePrefix, e.mountJ2000, kDefaultBlobLimitBytes);
        record->exposureStart = exposureStart(readObservationStart(record->path), e.requestedAt, s.utc());
        record->exposureSeconds = e.seconds;
        record->mountJNow = ended.mountAtEnd;
        record->pierSide = ended.pierSideAtEnd;
        s.camera.lastImage = std::move(record);
        return 1;
    }
    if (r && r->lastAlert > e.sentAt) {
        s.camera.exposure.reset();
        throw AutomationError(indierr::DeviceAlert,
                              "IsExposureComplete: the INDI camera \"" + camera + "\" reported the exposure failed.");
    }
    if (s.seconds() - e.startSeconds > e.seconds + kImageWaitSeconds) {
        s.camera.exposure.reset();
        s.camera.unanswered = true;
        throw AutomationError(indierr::DeviceTimeout, "IsExposureComplete: no image came from the INDI camera \"" +
                                                          camera + "\" within " + formatNumber(kImageWaitSeconds) +
                                                          " seconds of the exposure's end.");
    }
    return 0;
}

std::string IndiCamera::ExposureStatus() {
    const std::string& camera = device("ExposureStatus");
    IndiSession& s = *session_;
    if (!s.camera.exposure) return "Ready";
    const PropertyRecord* r = s.tree().find(camera, kExposure);
    auto left = s.tree().number(camera, kExposure, "CCD_EXPOSURE_VALUE");
    // Until the driver has taken the exposure up, its property still tells of the last one.
    if (!r || r->lastBusy <= s.camera.exposure->sentAt)
        return "Exposing: " + formatNumber(std::ceil(s.camera.exposure->seconds)) + " s left";
    if (r->value.state == PropertyState::Busy && left && *left > 0)
        return "Exposing: " + formatNumber(std::ceil(*left)) + " s left";  // any number the camera sends
    noteMountAtEnd(s);
    return "Reading out";
}

void IndiCamera::Abort() {
    const std::string& camera = device("Abort");
    if (!session_->camera.exposure && !session_->camera.unanswered) return;
    session_->camera.exposure.reset();
    session_->camera.unanswered = false;
    session_->sendSwitch(camera, "CCD_ABORT_EXPOSURE", "ABORT");
}

}  // namespace vantrel::indi
