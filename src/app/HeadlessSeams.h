#pragma once
// Seams for running the core with no window (command-line modes): messages go
// to a stream, dialogs are cancelled, waits sleep (or do the caller's wait).
#include "app/Backends.h"
#include "app/HeadlessCommands.h"
#include "app/ModelCommands.h"
#include "platform/Seams.h"
#include "state/Context.h"

#include <chrono>
#include <functional>
#include <ostream>
#include <thread>

namespace vantrel {

class ConsoleModal final : public Modal {
public:
    explicit ConsoleModal(std::ostream& out) : out_(out) {}
    MsgResult message(const std::string& text, MsgButtons buttons) override {
        out_ << text << "\n";
        ++shown_;
        // Nobody to ask: the cautious answer.
        return buttons == MsgButtons::Ok      ? MsgResult::Ok
               : buttons == MsgButtons::YesNo ? MsgResult::No
                                              : MsgResult::Cancel;
    }
    // Nobody to choose a file: every dialog is cancelled.
    std::optional<std::string> openFile(const FileDialogRequest&) override { return std::nullopt; }
    std::optional<std::string> saveFile(const FileDialogRequest&) override { return std::nullopt; }
    std::optional<int> askNumber(const NumberRequest&) override { return std::nullopt; }
    int shown() const { return shown_; }

private:
    std::ostream& out_;
    int shown_ = 0;
};

// No window events to handle: `onEvents` stands for them (signals, timers).
// A wait sleeps 10 ms, or calls `wait` instead when there is one.
class HeadlessEventPump final : public EventPump {
public:
    std::function<void()> onEvents;
    std::function<void()> wait;
    void processEvents() override {
        if (onEvents) onEvents();
    }
    void waitForEvents() override {
        if (wait)
            wait();
        else
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        if (onEvents) onEvents();
    }
};

class NoClipboard final : public Clipboard {
public:
    void clear() override {}
    void setText(const std::string&) override {}
};

class NoWindows final : public WindowSystem {
public:
    bool available(WindowId) const override { return false; }
    void setTopmost(WindowId, bool) override {}
    void showModal(WindowId) override {}
    void show(WindowId) override {}
    void hide(WindowId) override {}
    void close(WindowId) override {}
};

// A whole context with no window: its store in `storeFolder`, messages and
// boxes written to `messages`, time from `time` (by default the wall clock),
// the observatory backends known.
struct HeadlessProgram {
    HeadlessProgram(const std::string& storeFolder, std::ostream& messages, const HeadlessTime& time = {})
        : store(storeFolder),
          modal(messages),
          clock(time.clock ? *time.clock : wallClock),
          ctx(store, Seams{modal, events, clipboard, windows, clock}) {
        events.wait = time.wait;
        addObservatoryBackends(ctx);
        installPointingModel(ctx);
    }
    SettingsStore store;
    ConsoleModal modal;
    HeadlessEventPump events;
    NoClipboard clipboard;
    NoWindows windows;
    SystemClock wallClock;
    const Clock& clock;
    Context ctx;
};

}  // namespace vantrel
