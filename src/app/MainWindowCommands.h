#pragma once
// What the main window does, without the widgets: start-up, activation,
// close, the buttons and menu items that belong to the window itself. The Qt
// window forwards its events here.
#include "platform/Observable.h"
#include "platform/Seams.h"

#include <string_view>

namespace vantrel {

struct Context;

class MainWindowCommands {
public:
    explicit MainWindowCommands(Context& ctx);
    ~MainWindowCommands();
    MainWindowCommands(const MainWindowCommands&) = delete;
    MainWindowCommands& operator=(const MainWindowCommands&) = delete;

    void startUp();
    void activated();
    void closing();

    void pauseClicked();
    void settleTimerTick();
    void stopClicked();
    void exitClicked();
    void fileExit();
    void copyPanes();
    // File > Select input file, File > Save unmapped points to file.
    void selectInputFile();
    void saveUnmapped();
    // File > Export horizon...
    void exportHorizon();
    void toggleSky6();
    // Options > Set Defaults, Options > Run order..., Tools > Make points list,
    // Tools > Set Limits; the message (when not empty) follows.
    void openDialog(WindowId dialog, std::string_view message);

    // The clipboard text of Edit > Copy for the given panes.
    static std::string copyText(std::string_view status, std::string_view errors);

private:
    Context& ctx_;
    Listeners::Id textListener_ = 0;
    Listeners::Id scrollListener_ = 0;
    Listeners::Id confirmListener_ = 0;
};

}  // namespace vantrel
