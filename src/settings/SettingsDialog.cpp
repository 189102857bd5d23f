#include "settings/SettingsDialog.h"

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
    {&SettingsFields::Text7, "Passes", 1, 10, true},
    {&SettingsFields::Text4, "Max Errors", 0, 100, true},
    {&SettingsFields::txtSettleTime, "Settling time", 0, 60, true},
    {&SettingsFields::txtImageScale, "Image Scale", 0.1, 10, false},
    {&SettingsFields::txtNorthAngle, "North Angle", 0, 359.999, false},
    {&SettingsFields::txtNorthAngleLimit, "North Angle Limit", 0.1, 359.9, false},
    {&SettingsFields::txtNumStars, "Minimum number of stars", 5, 1500, true},
    {&SettingsFields::txtMaxStars, "Maximum number of stars", 5, 1500, true},
    {&SettingsFields::txtMeridianClearance, "Meridian clearance", 1, 60, true},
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

std::string validateField(Context& ctx, const std::string& text, std::string_view name, double lowest,
                          double highest, bool whole) {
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
    return ctx.settingsDialog.chkVideo.listen([&ctx] { ctx.state.confirmMode = ctx.settingsDialog.chkVideo.get(); });
}

void settingsDoneClicked(Context& ctx) {
    SettingsFields& f = ctx.settingsDialog;
    RunSettings& s = ctx.settings;
    for (const CheckedField& c : kCheckedFields)
        if (validateField(ctx, (f.*c.field).get(), c.name, c.lowest, c.highest, c.whole).empty()) return;

    // The fields passed: their numbers convert.
    s.myNorthAngle = *toNumber(f.txtNorthAngle.get());
    s.txtNumStars = *toWhole(f.txtNumStars.get());
    s.txtMaxStars = *toWhole(f.txtMaxStars.get());
    s.myNorthAngleLimit = *toNumber(f.txtNorthAngleLimit.get());
    s.chkWaitForDome = f.chkWaitForDome.get();
    s.myNAActive = f.chkNAActive.get();
    s.chkNumStarsActive = f.chkNumStarsActive.get();
    s.chkMaxStarsActive = f.chkMaxStarsActive.get();
    const std::vector<std::pair<std::string, std::string>> keys{
        {keys::resume::myNorthAngle, f.txtNorthAngle.get()},
        {keys::resume::txtNumStars, f.txtNumStars.get()},
        {keys::resume::txtMaxStars, f.txtMaxStars.get()},
        {keys::resume::myNorthAngleLimit, f.txtNorthAngleLimit.get()},
        {keys::resume::myNAActive, box(f.chkNAActive.get())},
        {keys::resume::chkWaitForDome, box(f.chkWaitForDome.get())},
        {keys::resume::chkNumStarsActive, box(f.chkNumStarsActive.get())},
        {keys::resume::chkMaxStarsActive, box(f.chkMaxStarsActive.get())},
        {keys::resume::myRetries, f.Text7.get()},
        {keys::resume::myMaxErrors, f.Text4.get()},
        {keys::resume::mySettleTime, f.txtSettleTime.get()},
        {keys::resume::myScale, f.txtImageScale.get()},
        {keys::resume::confirmMode, box(f.chkVideo.get())},
        {keys::resume::myFilter, std::to_string(f.comboFilters.listIndex.get())},
        {keys::resume::myAllowSubFrames, box(f.chkAllowSubFrames.get())},
        {keys::resume::chkAutoDark, box(f.chkAutoDark.get())},
        {keys::resume::optHalf, truth(f.optHalf.get())},
        {keys::resume::optQtr, truth(f.optQtr.get())},
        {keys::resume::myMeridianClearance, f.txtMeridianClearance.get()},
        {keys::resume::CancelTime, f.txtCancelTime.get()},
        {keys::resume::parkWhenDone, box(f.chkPark.get())},
        {keys::resume::onTop, box(f.chkOnTop.get())},
    };
    // One save: the keys reach the disk together or not at all.
    ctx.store.setMany(kApplication, kResume, keys);

    s.onTop = f.chkOnTop.get();
    setTopmost(ctx, WindowId::Main);
    setTopmost(ctx, WindowId::Settings);
    s.ParkWhenDone = f.chkPark.get();
    ctx.seams.windows.hide(WindowId::Settings);
}

void settingsCancelClicked(Context& ctx) { ctx.seams.windows.hide(WindowId::Settings); }

void northAngleGetClicked(Context& ctx) {
    SettingsFields& f = ctx.settingsDialog;
    f.Command2.enabled.set(false);
    ctx.state.cancelRequested = false;
    const std::string remembered = f.txtNorthAngle.get();
    f.txtNorthAngle.set("Wait...");
    try {
        std::unique_ptr<ImageObject> image = ctx.observatory.createImage(progids::Image);
        image->AttachToActive();
        const std::optional<double> scale = toNumber(f.txtImageScale.get());
        if (!scale) {
            ctx.seams.modal.message("Image scale is non-numeric - cannot continue.");
            f.txtNorthAngle.set(remembered);
            f.Command2.enabled.set(true);
            return;
        }
        image->ScaleInArcsecondsPerPixel(*scale);
        image->InsertWCS(true);
        const double angle = roundHalfEven(image->NorthAngle(), 2);
        image.reset();
        f.txtNorthAngle.set(formatNumber(angle));
        f.Command2.enabled.set(true);
    } catch (const AutomationError& error) {
        f.txtNorthAngle.set(remembered);
        f.Command2.enabled.set(true);
        ctx.seams.modal.message(northAngleFailureText(error));
    }
}

void imageScaleGetClicked(Context& ctx) {
    const std::string scale = ctx.store.get(keys::ondrel::application, kResume, keys::ondrel::scale, "0");
    if (scale != "0") {
        ctx.settingsDialog.txtImageScale.set(scale);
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
    const Item item = which == OutputFolder::Log   ? Item{"Select output folder for log", &RunSettings::myLogPath,
                                                          keys::resume::myLogPath}
                      : which == OutputFolder::Csv ? Item{"Select output folder for CSV file",
                                                          &RunSettings::myCSVPath, keys::resume::myCSVPath}
                                                   : Item{"Select output folder for unmapped locations log file",
                                                          &RunSettings::myUnmappedPath, keys::resume::myUnmappedPath};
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
