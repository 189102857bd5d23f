#pragma once
// The Qt side of the seams: message boxes and file dialogs, the event pump,
// the clipboard.
#include "platform/Seams.h"

#include <QTimer>

namespace vantrel {

inline constexpr const char* kMessageBoxTitle = "Vantrel II";

class QtModal final : public Modal {
public:
    MsgResult message(const std::string& text, MsgButtons buttons) override;
    std::optional<std::string> openFile(const FileDialogRequest& request) override;
    std::optional<std::string> saveFile(const FileDialogRequest& request) override;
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
