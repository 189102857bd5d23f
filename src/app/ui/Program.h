#pragma once
// The whole program put together: store, seams, core and windows. main()
// makes one; shell tests make one on a temporary store folder with a scripted
// Modal.
#include "app/MainWindowCommands.h"
#include "app/ui/MainWindow.h"
#include "app/ui/WindowRegistry.h"
#include "model/LiveModel.h"
#include "platform/SettingsStore.h"
#include "platform/ui/QtSeams.h"
#include "state/Context.h"

#include <memory>

namespace vantrel {

class Program {
public:
    // `modal` replaces the real message boxes and file dialogs when given.
    explicit Program(const std::string& storeFolder, Modal* modal = nullptr);
    ~Program();

    // The main window's start-up, then it is shown.
    void start();

    Context& context() { return ctx_; }
    MainWindowCommands& logic() { return logic_; }
    MainWindow& mainWindow() { return *window_; }

private:
    SettingsStore store_;
    QtModal qtModal_;
    QtEventPump events_;
    QtClipboard clipboard_;
    WindowRegistry windows_;
    SystemClock clock_;
    Context ctx_;
    // The model file's fit, shared by the windows that show it.
    model::LiveModel model_;
    MainWindowCommands logic_;
    std::unique_ptr<MainWindow> window_;
};

}  // namespace vantrel
