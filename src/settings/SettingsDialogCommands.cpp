#include "settings/SettingsDialogCommands.h"

#include "config/DataFolder.h"
#include "config/StoreKeys.h"
#include "platform/AutomationError.h"
#include "platform/AutomationErrors.h"
#include "platform/NumberText.h"
#include "settings/TargetVersion.h"
#include "state/Context.h"

#include <cstdint>
#include <memory>
#include <utility>
#include <vector>

namespace vantrel {

namespace {

struct CheckedField {
    TextField SettingsFields::*field;
    std::string_view name;
    double lowest, highest;
    bool whole;
};

constexpr CheckedField kCheckedFields[] = {
    {&SettingsFields::passes, "Passes", 1, 10, true},
    {&SettingsFields::errorLimit, "Max Errors", 0, 100, true},
    {&SettingsFields::settleTime, "Settling time", 0, 60, true},
    {&SettingsFields::imageScale, "Image Scale", 0.1, 10, false},
    {&SettingsFields::northAngle, "North Angle", 0, 359.999, false},
    {&SettingsFields::northAngleLimit, "North Angle Limit", 0.1, 359.9, false},
    {&SettingsFields::minStars, "Minimum number of stars", 5, 1500, true},
    {&SettingsFields::maxStars, "Maximum number of stars", 5, 1500, true},
    {&SettingsFields::meridianClearance, "Meridian clearance", 1, 60, true},
};

const char* box(bool checked) { return checked ? "1" : "0"; }
const char* truth(bool on) { return on ? "True" : "False"; }

std::string northAngleFailureText(const AutomationError& error) {
    switch (error.number()) {
        case errnum::NoNorthAngle:
            return "Unable to get North angle. Make sure that image scale is set correctly,\r\n"
                   "and that the exposure time was long enough to capture 10 or more stars.\r\n\r\n"
                   "CCDSoft/TheSky error details:\r\n"
                   "-----------------------------------------------\r\n" +
                   error.description();
        case errnum::NoImage:
            return "Unable to get North angle. No image is open in CCDSoft.\r\n"
                   "You must take an image, save it, and leave it open. Then try again.";
        default:
            return "Unexpected error getting north angle. Error number: " + std::to_string(error.number()) + " (" +
                   error.description() + ")";
    }
}

}  // namespace

std::string validateField(Context& ctx, const std::string& text, std::string_view name, double lowest, double highest,
                          bool whole) {
    const std::string quoted = "'" + std::string(name) + "'";
    std::optional<double> value = toNumber(text);
    if (!value) {
        ctx.seams.modal.message(quoted + " is non-numeric. Please change it to a number and try again.");
        return {};
    }
    if (whole && text.find_first_of(".,") != std::string::npos) {
        ctx.seams.modal.message(quoted + " is not an integer value. Please use interger values only.");
        return {};
    }
    if (*value >= lowest && *value <= highest) return text;
    ctx.seams.modal.message(quoted + " has an illegal value. It must be " +
                            (whole ? "an integer from " + formatNumber(lowest) + " to " + formatNumber(highest)
                                   : "between " + formatNumber(lowest) + " and " + formatNumber(highest)) +
                            ".");
    return {};
}

int connectSettingsDialog(Context& ctx) {
    return ctx.settingsDialog.confirmEachImage.listen(
        [&ctx] { ctx.state.confirmMode = ctx.settingsDialog.confirmEachImage.get(); });
}

void settingsDoneClicked(Context& ctx) {
    SettingsFields& f = ctx.settingsDialog;
    RunSettings& s = ctx.settings;
    for (const CheckedField& c : kCheckedFields)
        if (validateField(ctx, (f.*c.field).get(), c.name, c.lowest, c.highest, c.whole).empty()) return;

    // The fields passed: their numbers convert.
    s.northAngle = *toNumber(f.northAngle.get());
    s.minStars = *toWhole(f.minStars.get());
    s.maxStars = *toWhole(f.maxStars.get());
    s.northAngleLimit = *toNumber(f.northAngleLimit.get());
    s.waitForDome = f.waitForDome.get();
    s.checkNorthAngle = f.checkNorthAngle.get();
    s.checkMinStars = f.checkMinStars.get();
    s.checkMaxStars = f.checkMaxStars.get();
    const std::vector<std::pair<std::string, std::string>> keys{
        {keys::resume::myNorthAngle, f.northAngle.get()},
        {keys::resume::txtNumStars, f.minStars.get()},
        {keys::resume::txtMaxStars, f.maxStars.get()},
        {keys::resume::myNorthAngleLimit, f.northAngleLimit.get()},
        {keys::resume::myNAActive, box(f.checkNorthAngle.get())},
        {keys::resume::chkWaitForDome, box(f.waitForDome.get())},
        {keys::resume::chkNumStarsActive, box(f.checkMinStars.get())},
        {keys::resume::chkMaxStarsActive, box(f.checkMaxStars.get())},
        {keys::resume::myRetries, f.passes.get()},
        {keys::resume::myMaxErrors, f.errorLimit.get()},
        {keys::resume::mySettleTime, f.settleTime.get()},
        {keys::resume::myScale, f.imageScale.get()},
        {keys::resume::confirmMode, box(f.confirmEachImage.get())},
        {keys::resume::myFilter, std::to_string(f.filters.listIndex.get())},
        {keys::resume::myAllowSubFrames, box(f.allowSubframes.get())},
        {keys::resume::chkAutoDark, box(f.autoDark.get())},
        {keys::resume::optHalf, truth(f.subframeHalf.get())},
        {keys::resume::optQtr, truth(f.subframeQuarter.get())},
        {keys::resume::myMeridianClearance, f.meridianClearance.get()},
        {keys::resume::CancelTime, f.cancelTime.get()},
        {keys::resume::parkWhenDone, box(f.parkWhenDone.get())},
        {keys::resume::onTop, box(f.onTop.get())},
    };
    // One save: the keys reach the disk together or not at all.
    ctx.store.setMany(kApplication, kResume, keys);

    s.onTop = f.onTop.get();
    setTopmost(ctx, WindowId::Main);
    setTopmost(ctx, WindowId::Settings);
    s.parkWhenDone = f.parkWhenDone.get();
    ctx.seams.windows.hide(WindowId::Settings);
}

void settingsCancelClicked(Context& ctx) { ctx.seams.windows.hide(WindowId::Settings); }

void northAngleGetClicked(Context& ctx) {
    SettingsFields& f = ctx.settingsDialog;
    f.done.enabled.set(false);
    ctx.state.cancelRequested = false;
    const std::string remembered = f.northAngle.get();
    f.northAngle.set("Wait...");
    try {
        std::unique_ptr<ImageObject> image = ctx.observatory.createImage(progids::Image);
        image->AttachToActive();
        const std::optional<double> scale = toNumber(f.imageScale.get());
        if (!scale) {
            ctx.seams.modal.message("Image scale is non-numeric - cannot continue.");
            f.northAngle.set(remembered);
            f.done.enabled.set(true);
            return;
        }
        image->ScaleInArcsecondsPerPixel(*scale);
        image->InsertWCS(true);
        const double angle = roundHalfEven(image->NorthAngle(), 2);
        image.reset();
        f.northAngle.set(formatNumber(angle));
        f.done.enabled.set(true);
    } catch (const AutomationError& error) {
        f.northAngle.set(remembered);
        f.done.enabled.set(true);
        ctx.seams.modal.message(northAngleFailureText(error));
    }
}

void imageScaleGetClicked(Context& ctx) {
    const std::string scale = ctx.store.get(keys::ondrel::application, kResume, keys::ondrel::scale, "0");
    if (scale != "0") {
        ctx.settingsDialog.imageScale.set(scale);
        return;
    }
    ctx.seams.modal.message(
        "Did not find a value for image scale from Ondrel.\r\n"
        "Please install the latest version of Ondrel to use this feature.\r\n"
        "Then select your camera/scope, and click the 'Save' button next to the images scale\r\n"
        "to store the image scale where Vantrel II can find it.");
}

void folderItemClicked(Context& ctx, OutputFolder which) {
    struct Item {
        const char* title;
        std::string RunSettings::*folder;
        const char* key;
    };
    const Item item = which == OutputFolder::Log
                          ? Item{"Select output folder for log", &RunSettings::logFolder, keys::resume::myLogPath}
                      : which == OutputFolder::Csv
                          ? Item{"Select output folder for CSV file", &RunSettings::csvFolder, keys::resume::myCSVPath}
                          : Item{"Select output folder for unmapped locations log file", &RunSettings::unmappedFolder,
                                 keys::resume::myUnmappedPath};
    std::string& folder = ctx.settings.*item.folder;
    FileDialogRequest request{item.title, folder, "Select Folder", "All files (*.*)|*.*", false};
    std::optional<std::string> chosen = ctx.seams.modal.openFile(request);
    if (!chosen) return;
    std::string result = chosen->substr(0, chosen->rfind('/') + 1);
    if (result.empty() || result.back() != '/') result += '/';
    folder = result;
    writeResume(ctx, item.key, folder);
}

void versionItemClicked(Context& ctx) {
    setTargetVersion(ctx, ctx.settingsDialog.file_versionSky.checked.get() ? "5" : "6");
}

}  // namespace vantrel
