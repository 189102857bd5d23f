#include "config/LoadSettings.h"

#include "app/ExposureField.h"
#include "config/Context.h"
#include "config/DataFolder.h"
#include "config/Output.h"
#include "config/StoreKeys.h"
#include "platform/NumberText.h"
#include "settings/FilterList.h"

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

    loadRepaired(ctx, f.txtNumStars, keys::txtNumStars);                        // 1
    s.txtNumStars = asWhole(f.txtNumStars, keys::txtNumStars);
    f.chkNumStarsActive.set(storedCheck(ctx, "chkNumStarsActive", "0"));         // 2
    f.chkOnTop.set(storedCheck(ctx, "onTop", "0"));                              // 3
    s.chkNumStarsActive = f.chkNumStarsActive.get();                             // 4
    loadRepaired(ctx, f.txtMaxStars, keys::txtMaxStars);                         // 5
    s.txtMaxStars = asWhole(f.txtMaxStars, keys::txtMaxStars);
    f.chkMaxStarsActive.set(storedCheck(ctx, "chkMaxStarsActive", "0"));         // 6
    s.chkMaxStarsActive = f.chkMaxStarsActive.get();
    f.optHalf.set(storedTruth(ctx, "optHalf", "True"));                          // 7
    f.optQtr.set(storedTruth(ctx, "optQtr", "False"));
    f.chkAutoDark.set(storedCheck(ctx, "chkAutoDark", "1"));                     // 8
    loadRepaired(ctx, f.txtNorthAngle, keys::myNorthAngle);                      // 9
    s.myNorthAngle = asReal(f.txtNorthAngle, keys::myNorthAngle);
    loadRepaired(ctx, f.txtNorthAngleLimit, keys::myNorthAngleLimit);            // 10
    s.myNorthAngleLimit = asReal(f.txtNorthAngleLimit, keys::myNorthAngleLimit);
    f.chkNAActive.set(storedCheck(ctx, "myNAActive", "0"));                      // 11
    f.chkWaitForDome.set(storedCheck(ctx, "chkWaitForDome", "0"));
    s.myNAActive = f.chkNAActive.get();
    s.chkWaitForDome = f.chkWaitForDome.get();
    loadRepaired(ctx, f.Text7, keys::myRetries);                                 // 12
    loadRepaired(ctx, f.Text4, keys::myMaxErrors);
    loadRepaired(ctx, f.txtSettleTime, keys::mySettleTime);
    loadRepaired(ctx, w.Text5, keys::myExposure);                                // 13

    std::string bin = readResume(ctx, "myBin", "1x1");                           // 14
    w.comboBin.text.set(bin.size() >= 2 && bin[1] == 'x' ? bin : "1x1");

    loadRepaired(ctx, f.txtImageScale, keys::myScale);                           // 15
    f.chkVideo.set(storedCheck(ctx, "confirmMode", "0"));                        // 16
    f.chkAllowSubFrames.set(storedCheck(ctx, "myAllowSubFrames", "0"));

    loadFilterList(ctx);                                                         // 17

    // 18: the three output folders, each created when missing.
    std::string defaultFolder = defaultDataFolder() + "/Vantrel";
    std::vector<std::string> unmade;
    for (auto [key, member] : {std::pair{"myLogPath", &s.myLogPath},
                               std::pair{"myCSVPath", &s.myCSVPath},
                               std::pair{"myUnmappedPath", &s.myUnmappedPath}}) {
        std::string folder = readResume(ctx, key, defaultFolder);
        if (std::string why = ensureFolder(folder); !why.empty()) {
            std::string note = "Cannot create folder \"" + folder + "\": " + why + ".";
            if (std::find(unmade.begin(), unmade.end(), note) == unmade.end()) unmade.push_back(note);
        }
        if (folder.empty() || folder.back() != '/') folder += '/';
        *member = folder;
    }

    loadRepaired(ctx, f.txtMeridianClearance, keys::myMeridianClearance);        // 19
    f.txtCancelTime.set(readResume(ctx, "CancelTime", "0600"));                  // 20
    moveScrollToExposure(ctx);                                                   // 21

    s.targetVersion = readResume(ctx, "targetVersion", "5");                     // 22
    w.option_Sky6.checked.set(s.targetVersion != "5");
    f.file_versionSky.checked.set(s.targetVersion != "5");

    s.ParkWhenDone = storedCheck(ctx, "ParkWhenDone", "0");                      // 23
    f.chkPark.set(s.ParkWhenDone == 1);
    w.lblSky.set("Vantrel II - TheSky version " + readResume(ctx, "targetVersion", "5"));  // 24
    s.onTop = storedTruth(ctx, "onTop", "1");                                    // 25
    if (s.onTop) setTopmost(ctx, WindowId::Main);
    s.writeAllToLog = storedTruth(ctx, "writeAllToLog", "0");                    // 26

    // Reported last, so that the message stays on the message line.
    if (!unmade.empty()) {
        std::string message;
        for (const auto& note : unmade) message += (message.empty() ? "" : " ") + note;
        showMessage(ctx, message);
    }
}

}  // namespace vantrel
