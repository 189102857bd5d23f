#pragma once
// The settings dialog's fields. They exist from start-up to exit whether or
// not the dialog is shown, and other parts of the program read them live: an
// edit left with Cancel is what the next use sees.
#include "platform/Observable.h"

namespace vantrel {

struct SettingsFields {
    TextField txtNorthAngle;
    CheckField chkNAActive;
    TextField txtNorthAngleLimit;
    TextField txtNumStars;
    CheckField chkNumStarsActive;
    TextField txtMaxStars;
    CheckField chkMaxStarsActive;
    TextField Text7;            // passes
    CheckField ST6Resize;
    TextField Text4;            // max errors
    CheckField chkWaitForDome;
    TextField txtSettleTime;
    CheckField chkVideo;        // confirm on
    TextField txtImageScale;
    TextField txtMeridianClearance;
    CheckField chkOnTop;
    ComboField comboFilters;
    TextField txtCancelTime;
    CheckField chkPark;
    CheckField chkAllowSubFrames;
    CheckField optHalf;
    CheckField optQtr;
    CheckField optCust;
    CheckField chkAutoDark;
    ButtonState Command1{"GET"};  // north angle from the open image
    ButtonState Command7{"GET"};  // image scale stored by Ondrel
    ButtonState Command3{"Cancel"};
    ButtonState Command2{"Done"};
    MenuItemState file_versionSky;
    MenuItemState file_setLog;
    MenuItemState file_setCSV;
    MenuItemState file_unmapped;

    SettingsFields() = default;
    SettingsFields(const SettingsFields&) = delete;
    SettingsFields& operator=(const SettingsFields&) = delete;

private:
    OptionGroup subframeSize_{{&optHalf, &optQtr, &optCust}};
};

}  // namespace vantrel
