#pragma once
// The main window's state, owned by the core for the life of the program and
// mirrored by the Qt window both ways. Names are the controls' names.
#include "platform/Observable.h"

namespace vantrel {

struct MainWindowFields {
    TextField caption{"Vantrel II - Corvane Software"};
    TextField lblSky{"Vantrel II -"};
    TextField lblVersion;

    TextField Text5{"10"};   // exposure, seconds
    IntField VScroll1{1};    // exposure scroll bar, 1 to 300
    // Set while the bar is moved to follow the text, so that the move does
    // not write the text back.
    bool scrollFollowsText = false;
    ComboField comboBin;     // bin mode

    ButtonState Command10{"Go to point", false};
    ComboField Combo1;       // point chooser
    ButtonState Command1{"Map Cur"};

    TextField Label2{"Status"};
    TextPane txtStatus;
    TextField Label3{"Errors"};
    TextPane txtErrors;

    ButtonState Command2{"GO", false};
    ButtonState cmdPause{"Pause"};
    ButtonState Command4{"Stop", false};
    ButtonState Command3{"Exit"};

    TextField lblMsg;
    TimerState timerSettle;

    MenuItemState file_input;
    MenuItemState file_save_unmapped;
    MenuItemState file_export_horizon;
    MenuItemState file_exit;
    MenuItemState edit_copy;
    MenuItemState options_settings;
    MenuItemState options_run_order;
    MenuItemState option_Sky6;
    MenuItemState tools_points;
    MenuItemState tools_limits;
    MenuItemState view_sky;    // checked while the sky view is open
    MenuItemState view_model;  // checked while the pointing-model window is open

    MainWindowFields() { Combo1.text.set("0"); comboBin.text.set("1x1"); }
};

}  // namespace vantrel
