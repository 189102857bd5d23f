#include "app/LoadSettings.h"

#include "app/ExposureField.h"
#include "config/DataFolder.h"
#include "config/Output.h"
#include "config/StoreKeys.h"
#include "platform/NumberText.h"
#include "settings/FilterList.h"
#include "state/Context.h"

#include <algorithm>
#include <vector>

namespace vantrel {

namespace {

// Field from its key; a text that is not numeric becomes the replacement.
void loadRepaired(Context& ctx, TextField& field, const RepairedKey& key) {
    std::string text = readResume(ctx, key.key, key.defaultValue);
    field.set(isNumeric(text) ? text : std::string(key.replacement));
}

int asWhole(const TextField& field, const RepairedKey& key) {
    if (auto value = toWhole(field.get())) return *value;
    return toWhole(key.replacement).value_or(0);
}

double asReal(const TextField& field, const RepairedKey& key) {
    if (auto value = toNumber(field.get())) return *value;
    return toNumber(key.replacement).value_or(0);
}

// A stored check-box value: 0 or 1 as a whole number; anything else loads as
// the key's default.
bool storedCheck(Context& ctx, std::string_view key, std::string_view defaultValue) {
    auto value = toWhole(readResume(ctx, key, defaultValue));
    if (value && (*value == 0 || *value == 1)) return *value == 1;
    return defaultValue == "1";
}

bool storedTruth(Context& ctx, std::string_view key, std::string_view defaultValue) {
    if (auto value = toTruth(readResume(ctx, key, defaultValue))) return *value;
    return toTruth(defaultValue).value_or(false);
}

}  // namespace

void loadSettings(Context& ctx) {
    SettingsFields& f = ctx.settingsDialog;
    RunSettings& s = ctx.settings;
    MainWindowFields& w = ctx.main;

    // Star count limits, each with its Active box.
    loadRepaired(ctx, f.minStars, keys::txtNumStars);
    s.minStars = asWhole(f.minStars, keys::txtNumStars);
    f.checkMinStars.set(storedCheck(ctx, keys::resume::chkNumStarsActive, "0"));
    // The dialog's box reads "onTop" as a check box (absent: off); the setting
    // in force reads it again below as a truth (absent: on). Both stay so.
    f.onTop.set(storedCheck(ctx, keys::resume::onTop, "0"));
    s.checkMinStars = f.checkMinStars.get();
    loadRepaired(ctx, f.maxStars, keys::txtMaxStars);
    s.maxStars = asWhole(f.maxStars, keys::txtMaxStars);
    f.checkMaxStars.set(storedCheck(ctx, keys::resume::chkMaxStarsActive, "0"));
    s.checkMaxStars = f.checkMaxStars.get();

    // Subframe size and auto-dark.
    f.subframeHalf.set(storedTruth(ctx, keys::resume::optHalf, "True"));
    f.subframeQuarter.set(storedTruth(ctx, keys::resume::optQtr, "False"));
    f.autoDark.set(storedCheck(ctx, keys::resume::chkAutoDark, "1"));

    // North angle, its tolerance and whether it is checked; waiting for the dome.
    loadRepaired(ctx, f.northAngle, keys::myNorthAngle);
    s.northAngle = asReal(f.northAngle, keys::myNorthAngle);
    loadRepaired(ctx, f.northAngleLimit, keys::myNorthAngleLimit);
    s.northAngleLimit = asReal(f.northAngleLimit, keys::myNorthAngleLimit);
    f.checkNorthAngle.set(storedCheck(ctx, keys::resume::myNAActive, "0"));
    f.waitForDome.set(storedCheck(ctx, keys::resume::chkWaitForDome, "0"));
    s.checkNorthAngle = f.checkNorthAngle.get();
    s.waitForDome = f.waitForDome.get();

    // Passes, errors allowed and settling time: read live from their fields by the run.
    loadRepaired(ctx, f.passes, keys::myRetries);
    loadRepaired(ctx, f.errorLimit, keys::myMaxErrors);
    loadRepaired(ctx, f.settleTime, keys::mySettleTime);

    // The main window's exposure and bin mode.
    loadRepaired(ctx, w.exposure, keys::myExposure);
    std::string bin = readResume(ctx, keys::resume::myBin, "1x1");
    w.binMode.text.set(bin.size() >= 2 && bin[1] == 'x' ? bin : "1x1");

    // Image scale, confirmation before each image, subframes.
    loadRepaired(ctx, f.imageScale, keys::myScale);
    f.confirmEachImage.set(storedCheck(ctx, keys::resume::confirmMode, "0"));
    f.allowSubframes.set(storedCheck(ctx, keys::resume::myAllowSubFrames, "0"));

    loadFilterList(ctx);

    // The three output folders, each created when missing.
    std::string defaultFolder = defaultDataFolder() + "/Vantrel";
    std::vector<std::string> unmade;
    for (auto [key, member] :
         {std::pair{keys::resume::myLogPath, &s.logFolder}, std::pair{keys::resume::myCSVPath, &s.csvFolder},
          std::pair{keys::resume::myUnmappedPath, &s.unmappedFolder}}) {
        std::string folder = readResume(ctx, key, defaultFolder);
        if (std::string why = ensureFolder(folder); !why.empty()) {
            std::string note = "Cannot create folder \"" + folder + "\": " + why + ".";
            if (std::find(unmade.begin(), unmade.end(), note) == unmade.end()) unmade.push_back(note);
        }
        if (folder.empty() || folder.back() != '/') folder += '/';
        *member = folder;
    }

    loadRepaired(ctx, f.meridianClearance, keys::myMeridianClearance);
    f.cancelTime.set(readResume(ctx, keys::resume::CancelTime, "0600"));
    // The scroll bar follows the exposure just loaded.
    moveScrollToExposure(ctx);

    // TheSky version: both menu marks, and the title, which reads the key again.
    s.targetVersion = readResume(ctx, keys::resume::targetVersion, "5");
    w.option_Sky6.checked.set(s.targetVersion != "5");
    f.file_versionSky.checked.set(s.targetVersion != "5");

    s.parkWhenDone = storedCheck(ctx, keys::resume::ParkWhenDone, "0");
    f.parkWhenDone.set(s.parkWhenDone);
    w.skyLabel.set("Vantrel II - TheSky version " + readResume(ctx, keys::resume::targetVersion, "5"));

    // Always on top (see the dialog's box above) and logging every message.
    s.onTop = storedTruth(ctx, keys::resume::onTop, "1");
    if (s.onTop) setTopmost(ctx, WindowId::Main);
    s.writeAllToLog = storedTruth(ctx, keys::resume::writeAllToLog, "0");

    // Reported last, so that the message stays on the message line.
    if (!unmade.empty()) {
        std::string message;
        for (const auto& note : unmade) message += (message.empty() ? "" : " ") + note;
        showMessage(ctx, message);
    }
}

}  // namespace vantrel
