#pragma once
// The settings dialog's fields. They exist from start-up to exit whether or
// not the dialog is shown, and other parts of the program read them live: an
// edit left with Cancel is what the next use sees.
#include "platform/Observable.h"

namespace vantrel {

struct SettingsFields {
    TextField northAngle;
    CheckField checkNorthAngle;
    TextField northAngleLimit;
    TextField minStars;
    CheckField checkMinStars;
    TextField maxStars;
    CheckField checkMaxStars;
    TextField passes;  // passes
    CheckField ST6Resize;
    TextField errorLimit;  // max errors
    CheckField waitForDome;
    TextField settleTime;
    CheckField confirmEachImage;  // confirm on
    TextField imageScale;
    TextField meridianClearance;
    CheckField onTop;
    ComboField filters;
    TextField cancelTime;
    CheckField parkWhenDone;
    CheckField allowSubframes;
    CheckField subframeHalf;
    CheckField subframeQuarter;
    CheckField subframeCustom;
    CheckField autoDark;
    ButtonState getNorthAngle{"GET"};  // north angle from the open image
    ButtonState getImageScale{"GET"};  // image scale stored by Ondrel
    ButtonState cancel{"Cancel"};
    ButtonState done{"Done"};
    MenuItemState file_versionSky;
    MenuItemState file_setLog;
    MenuItemState file_setCSV;
    MenuItemState file_unmapped;

    SettingsFields() = default;
    SettingsFields(const SettingsFields&) = delete;
    SettingsFields& operator=(const SettingsFields&) = delete;

private:
    OptionGroup subframeSize_{{&subframeHalf, &subframeQuarter, &subframeCustom}};
};

}  // namespace vantrel
