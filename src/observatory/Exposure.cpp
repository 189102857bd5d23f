#include "observatory/Exposure.h"

#include "config/CancelTime.h"
#include "config/Output.h"
#include "config/StoreKeys.h"
#include "devices/ObjectFactory.h"
#include "platform/AutomationError.h"
#include "platform/AutomationErrors.h"
#include "platform/LineBreak.h"
#include "platform/NumberText.h"
#include "state/Context.h"

#include <cctype>

namespace vantrel {

namespace {

// Halves go to the even neighbour: 382.5 becomes 382 and 127.5 becomes 128.
std::int32_t roundedWhole(double value) { return static_cast<std::int32_t>(roundHalfEven(value)); }

// After a failed wait. The wait's own error is reported already; an abort
// that fails too is noted beside it, not counted as another error.
void abortFailedExposure(Context& ctx, CameraObject& camera) {
    try {
        camera.Abort();
    } catch (const AutomationError& error) {
        ctx.main.errorsPane.append("The exposure could not be aborted either: ERROR #" +
                                   std::to_string(error.number()) + ": " + error.description() + kCrLf);
    }
}

}  // namespace

void setSubframe(Context& ctx) {
    CameraObject& camera = present(ctx.objects.objCamera);
    // Read from the store at every exposure, not from the dialog.
    if (toWhole(readResume(ctx, keys::resume::myAllowSubFrames, "0")).value_or(0) == 0) {
        camera.Subframe(false);
        return;
    }
    const SettingsFields& f = ctx.settingsDialog;
    const bool half = f.subframeHalf.get();
    const bool quarter = f.subframeQuarter.get();
    camera.Subframe(true);
    if (!half && !quarter) return;  // Cust: the camera keeps its own subframe

    std::int16_t bin = camera.BinX();
    camera.BinX(1);
    camera.BinY(1);
    const double w = camera.WidthInPixels();
    const double h = camera.HeightInPixels();
    if (half) {
        camera.SubframeLeft(roundedWhole(w / 4));
        camera.SubframeTop(roundedWhole(h / 4));
        camera.SubframeRight(camera.SubframeLeft() + roundedWhole(w / 2));
        camera.SubframeBottom(camera.SubframeTop() + roundedWhole(h / 2));
    } else {
        camera.SubframeLeft(roundedWhole(3.0 / 8.0 * w));
        camera.SubframeTop(roundedWhole(3.0 / 8.0 * h));
        camera.SubframeRight(camera.SubframeLeft() + roundedWhole(w / 4));
        camera.SubframeBottom(camera.SubframeTop() + roundedWhole(h / 4));
    }
    camera.BinX(bin);
    camera.BinY(bin);
}

bool shutterClosed(const std::string& status) { return status.rfind("Exposing", 0) != 0; }

ExposureEnd exposeImage(Context& ctx, int binFactor, double seconds, const ShutterClosed& shutterClosedNow) {
    std::string& step = ctx.state.errorContext;
    CameraObject* exposing = nullptr;  // the camera while its exposure is waited for
    try {
        showMessage(ctx, "Imaging...");
        step = "Taking an image.";
        CameraObject& camera = present(ctx.objects.objCamera);
        camera.BinX(static_cast<std::int16_t>(binFactor));
        camera.BinY(static_cast<std::int16_t>(binFactor));
        camera.exposureTime(seconds);
        setSubframe(ctx);
        step = "Take image method";
        // The exposure's time begins with the call that starts it: a camera
        // may take a while inside it while the shutter is already open.
        PhaseScope timing(ctx.state.progress.budget, TimePhase::Exposure);
        camera.takeImage();
        exposing = &camera;
        // Once the shutter has closed the caller may start other work; the
        // read-out is then that work's time.
        bool told = false;
        TimePhase readOut = TimePhase::ReadOut;
        auto tell = [&] {
            if (told || !shutterClosedNow) return;
            told = true;
            const std::string context = step;
            if (shutterClosedNow()) readOut = TimePhase::Slew;
            step = context;
        };
        step = "Waiting for exposure to complete.";
        while (camera.IsExposureComplete() == 0) {
            const std::string status = camera.ExposureStatus();
            if (shutterClosed(status)) {
                tell();
                ctx.state.progress.budget.enter(readOut);
            }
            showMessage(ctx, status);
            ctx.seams.events.waitForEvents();
            endWaitAtCancelTime(ctx);
            if (ctx.state.cancelRequested) {
                exposing = nullptr;
                appendStatus(ctx, "\r\nImage cancelled.\r\n");
                camera.Abort();
                return ExposureEnd::Cancelled;
            }
        }
        exposing = nullptr;
        timing.end();
        if (!ctx.state.cancelRequested) tell();
        if (!ctx.state.cancelRequested && ctx.settingsDialog.ST6Resize.get()) {
            step = "Attaching to active image, ST-6 resize.";
            std::unique_ptr<ImageObject> image = ctx.observatory.createImage(progids::Image);
            image->AttachToActiveImager();
            step = "Resizing active image, ST-6 resize.";
            image->Resize(319, 242);
            image->Save();
        }
        return ExposureEnd::Saved;
    } catch (const AutomationError& error) {
        reportError(ctx, std::string("Error taking image.") + kCrLf + "Error occurred" + step + kCrLf + "Details: " +
                             kCrLf + "  ERROR #" + std::to_string(error.number()) + ": " + error.description());
        appendStatus(ctx, " Error taking the image");
        // An exposure left running would refuse every later one of the run.
        if (exposing) abortFailedExposure(ctx, *exposing);
    }
    return ExposureEnd::Failed;
}

std::string imageNumberOfPath(Context& ctx, const std::string& path) {
    std::string& step = ctx.state.errorContext;
    const std::string where = " Path: [" + path + "]";
    // Only the file name counts, so that a dot in a folder name cannot.
    const std::size_t nameStart = path.find_last_of('/') + 1;
    step = "Parse image path for imagenumber, find first dot." + where;
    const std::size_t first = path.find('.', nameStart);
    step = "Parse image path for imagenumber, find second dot." + where;
    const std::size_t second = first == std::string::npos ? std::string::npos : path.find('.', first + 1);
    step = "Parse image path for imagenumber, extract image number." + where;
    if (second == std::string::npos) throw AutomationError(errnum::InvalidCall, "Invalid procedure call or argument");
    std::string number = path.substr(first + 1, second - first - 1);
    step = "Parsing image path, found image number (" + number + ")." + where;
    number.erase(0, number.find_first_not_of('0') == std::string::npos ? number.size() : number.find_first_not_of('0'));
    return number;
}

std::optional<std::string> imageNumber(Context& ctx) {
    std::string& step = ctx.state.errorContext;
    try {
        step = "Create image object for getting imagenumber";
        std::unique_ptr<ImageObject> image = ctx.observatory.createImage(progids::Image);
        step = "Attach to active imager to get imagenumber";
        image->AttachToActiveImager();
        step = "Get image path for imagenumber";
        std::string number = imageNumberOfPath(ctx, image->Path());
        image.reset();
        step = "Leaving imageNumber() with result " + number;
        return number;
    } catch (const AutomationError& error) {
        reportError(ctx, std::string("Error getting image number.") + kCrLf + "Error source: " + step + kCrLf +
                             "Details: " + kCrLf + "  ERROR #" + std::to_string(error.number()) + ": " +
                             error.description());
        appendStatus(ctx, " Error getting image number");
        return std::nullopt;
    }
}

double imageScale(Context& ctx) {
    ctx.state.errorContext = "Attempting to read image scale.";
    try {
        const std::string& base = ctx.settingsDialog.imageScale.get();
        auto scale = toNumber(base);
        if (!scale) throw AutomationError(errnum::CannotContinue, "Image scale is non-numeric; cannot continue.");
        if (*scale <= 0)
            throw AutomationError(errnum::CannotContinue, "Image scale is too small or zero; cannot continue.");
        const std::string& bin = ctx.main.binMode.text.get();
        if (bin.empty() || !std::isdigit(static_cast<unsigned char>(bin[0])))
            throw AutomationError(errnum::CannotContinue, "Bin mode is non-numeric; cannot continue.");
        return (bin[0] - '0') * *scale;
    } catch (const AutomationError& error) {
        ctx.seams.modal.message(std::string("Error getting image scale. An invalid value was found.") + kCrLf +
                                "Error #" + std::to_string(error.number()) + " - " + error.description());
        return 0;
    }
}

}  // namespace vantrel
