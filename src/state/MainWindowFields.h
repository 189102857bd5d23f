#pragma once
// The main window's state, owned by the core for the life of the program and
// mirrored by the Qt window both ways. The widgets' object names are the controls' names.
#include "platform/Observable.h"

namespace vantrel {

struct MainWindowFields {
    TextField caption{"Vantrel II - Corvane Software"};
    TextField skyLabel{"Vantrel II -"};
    TextField versionLabel;

    TextField exposure{"10"};  // seconds
    IntField exposureBar{1};   // 1 to 300
    // Set while the bar is moved to follow the text, so that the move does
    // not write the text back.
    bool scrollFollowsText = false;
    ComboField binMode;

    ButtonState goToPoint{"Go to point", false};
    ComboField pointChooser;
    ButtonState mapCurrent{"Map Cur"};

    TextField statusLabel{"Status"};
    TextPane statusPane;
    TextField errorsLabel{"Errors"};
    TextPane errorsPane;

    ButtonState go{"GO", false};
    ButtonState pause{"Pause"};
    ButtonState stop{"Stop", false};
    ButtonState exit{"Exit"};

    TextField messageLine;
    TimerState settleTimer;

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

    MainWindowFields() {
        pointChooser.text.set("0");
        binMode.text.set("1x1");
    }
};

}  // namespace vantrel
