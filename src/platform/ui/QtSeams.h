#pragma once
// The Qt side of the seams: message boxes and file dialogs, the event pump,
// the clipboard.
#include "platform/Seams.h"

#include <QPointer>
#include <QTimer>
#include <QWidget>

namespace vantrel {

inline constexpr const char* kMessageBoxTitle = "Vantrel II";

// Each box and file dialog belongs to the window that raised it, so that it
// opens over that window rather than in the middle of the screen.
class QtModal final : public Modal {
public:
    MsgResult message(const std::string& text, MsgButtons buttons) override;
    std::optional<std::string> openFile(const FileDialogRequest& request) override;
    std::optional<std::string> saveFile(const FileDialogRequest& request) override;
    std::optional<int> askNumber(const NumberRequest& request) override;

    // The owner when no window of the program is active, for a box raised
    // while the user works in another program (a run's error).
    void setMainWindow(QWidget* window) { mainWindow_ = window; }

private:
    QWidget* owner();

    QPointer<QWidget> mainWindow_;
    // The last box's owner. Closing a box leaves no window active for a
    // moment, so the next box of the same handler goes to the same window.
    QPointer<QWidget> lastOwner_;
};

class QtEventPump final : public EventPump {
public:
    QtEventPump();
    void processEvents() override;
    void waitForEvents() override;

private:
    QTimer wakeUp_;
};

class QtClipboard final : public Clipboard {
public:
    void clear() override;
    void setText(const std::string& text) override;
};

// "Data files (*.dat)|*.dat|All files (*.*)|*.*" as Qt name filters. "*.*"
// becomes "*" so that files without an extension are listed too.
QStringList qtNameFilters(const std::string& filter);

}  // namespace vantrel
