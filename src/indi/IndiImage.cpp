// The image object: the camera's last image, plate solved by astrometry.net.
#include "indi/IndiErrors.h"
#include "indi/IndiObjects.h"
#include "model/ModelOffsets.h"
#include "platform/AutomationError.h"
#include "platform/AutomationErrors.h"
#include "solve/AstrometrySolver.h"

#include <cmath>

namespace vantrel::indi {

CameraImageRecord& IndiImage::attached(const char* member) {
    if (!image_)
        throw AutomationError(errnum::NotAttached,
                              std::string(member) + ": no image attached; call AttachToActive first.");
    return *image_;
}

const WcsSolution& IndiImage::solved(const char* member) {
    CameraImageRecord& image = attached(member);
    if (!image.wcs)
        throw AutomationError(errnum::NotSolved,
                              std::string(member) + ": the image has no astrometric solution; call InsertWCS first.");
    return *image.wcs;
}

void IndiImage::AttachToActiveImager() {
    image_ = session_->camera.lastImage;
    if (!image_) throw AutomationError(errnum::NoImage, "No image has been taken");
}

void IndiImage::AttachToActive() {
    image_ = session_->camera.lastImage;
    if (!image_) throw AutomationError(errnum::NoImage, "No image is open");
}

std::string IndiImage::Path() { return attached("Path").path; }

void IndiImage::Resize(std::int32_t, std::int32_t) {
    attached("Resize");
    throw AutomationError(indierr::NotSupported,
                          "Resize: images from an INDI camera are not resized; clear the ST-6 resize setting.");
}

// The image is on disk as received, with its solution written in.
void IndiImage::Save() { attached("Save"); }

void IndiImage::ScaleInArcsecondsPerPixel(double value) {
    if (!std::isfinite(value) || value < 0)
        throw AutomationError(errnum::InvalidValue, "ScaleInArcsecondsPerPixel: the scale must be 0 or more.");
    scale_ = value;
}

void IndiImage::InsertWCS(bool) {
    CameraImageRecord& image = attached("InsertWCS");
    if (!(scale_ > 0))
        throw AutomationError(errnum::InvalidValue, "InsertWCS: no image scale; set ScaleInArcsecondsPerPixel first.");
    const IndiEnvironment& env = session_->environment();
    // Unsynced, the mount stays as far off as it is: a search around it that
    // finds nothing is made again as wide as the model file's offsets call for.
    AstrometryRequest request{image.path, scale_, readPointingHint(image.path), session_->solver().timeoutSeconds,
                              model::retrySearchRadiusForFile(session_->modelPath())};
    SolveFieldResult result = solveWithAstrometry(request, env.events, env.stopRequested);
    writeWcs(image.path, result.wcs);
    image.wcs = result.wcs;
    image.matched = std::move(result.matched);
}

double IndiImage::NorthAngle() {
    CameraImageRecord& image = attached("NorthAngle");
    if (!image.wcs) throw AutomationError(errnum::NoNorthAngle, "NorthAngle: the image has no astrometric solution.");
    return image.wcs->northAngle();
}

std::vector<double> IndiImage::XYToRADec(double x, double y) { return raDecOfPixel(solved("XYToRADec"), x, y); }

std::vector<double> IndiImage::WCSArray(std::int16_t index) {
    solved("WCSArray");
    if (index < 0 || index > 2)
        throw AutomationError(errnum::InvalidValue, "WCSArray: the column must be 0 (x), 1 (y) or 2 (flux).");
    return matchedColumn(image_->matched, index);
}

}  // namespace vantrel::indi
