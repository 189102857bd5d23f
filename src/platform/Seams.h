#pragma once
// What the core needs from the outside world besides the store and the
// devices: modal boxes and dialogs, the event pump, the clipboard, the windows
// and the clock. The shell implements them with Qt; tests with scripted fakes.
#include <chrono>
#include <optional>
#include <string>

namespace vantrel {

enum class MsgButtons { Ok, OkCancel, YesNo };
enum class MsgResult { Ok, Cancel, Yes, No };

struct FileDialogRequest {
    std::string title;
    std::string initialFolder;
    std::string fileName;
    // Pairs of description and pattern joined by "|":
    // "Data files (*.dat)|*.dat|All files (*.*)|*.*"
    std::string filter;
    // An open dialog accepts only an existing file unless this is false.
    bool mustExist = true;
};

struct NumberRequest {
    std::string title;
    std::string question;
    int initial = 1;
    int lowest = 1, highest = 1;
};

// Message boxes (titled "Vantrel II"), file dialogs and the question for a number.
class Modal {
public:
    virtual ~Modal() = default;
    virtual MsgResult message(const std::string& text, MsgButtons buttons = MsgButtons::Ok) = 0;
    // The chosen path, or nullopt when the user cancels.
    virtual std::optional<std::string> openFile(const FileDialogRequest& request) = 0;
    virtual std::optional<std::string> saveFile(const FileDialogRequest& request) = 0;
    // A whole number from `lowest` to `highest`, or nullopt when the user cancels.
    virtual std::optional<int> askNumber(const NumberRequest& request) = 0;
};

// Lets pending window events be handled.
class EventPump {
public:
    virtual ~EventPump() = default;
    // Handles what is pending and returns at once.
    virtual void processEvents() = 0;
    // Handles events, sleeping until the next one or 10 ms at most. Polling
    // loops call this so that no wait spins a core.
    virtual void waitForEvents() = 0;
};

class Clipboard {
public:
    virtual ~Clipboard() = default;
    virtual void clear() = 0;
    virtual void setText(const std::string& text) = 0;
};

enum class WindowId { Main, Settings, PointList, Limits, SkyView, ModelView, RunOrder };

// The program's windows as the core sees them.
class WindowSystem {
public:
    virtual ~WindowSystem() = default;
    // False for a window that this build does not have yet.
    virtual bool available(WindowId id) const = 0;
    // Topmost or ordinary, without moving or resizing; shows it when hidden.
    virtual void setTopmost(WindowId id, bool topmost) = 0;
    // Shows a dialog and returns when it has been closed or hidden.
    virtual void showModal(WindowId id) = 0;
    // Shows a window beside the others and returns at once.
    virtual void show(WindowId id) = 0;
    virtual void hide(WindowId id) = 0;
    // Closes (destroys) the window; nothing happens when it is not open.
    virtual void close(WindowId id) = 0;
};

class Clock {
public:
    virtual ~Clock() = default;
    virtual std::chrono::system_clock::time_point now() const = 0;
};

class SystemClock final : public Clock {
public:
    std::chrono::system_clock::time_point now() const override { return std::chrono::system_clock::now(); }
};

}  // namespace vantrel
