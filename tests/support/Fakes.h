#pragma once
// Scripted stand-ins for the seams: no real dialog, clipboard or window.
#include "platform/Seams.h"

#include <deque>
#include <functional>
#include <string>
#include <vector>

namespace vantrel::test {

class FakeModal : public Modal {
public:
    std::vector<std::string> messages;
    std::deque<MsgResult> answers;                       // answers to give, in order; Ok/first button when empty
    std::deque<std::optional<std::string>> fileChoices;  // nullopt = Cancel
    std::vector<FileDialogRequest> fileRequests;
    std::deque<std::optional<int>> numberChoices;  // nullopt = Cancel, as when empty
    std::vector<NumberRequest> numberRequests;

    MsgResult message(const std::string& text, MsgButtons buttons) override {
        messages.push_back(text);
        if (!answers.empty()) {
            MsgResult r = answers.front();
            answers.pop_front();
            return r;
        }
        return buttons == MsgButtons::YesNo ? MsgResult::Yes : MsgResult::Ok;
    }
    std::optional<std::string> openFile(const FileDialogRequest& request) override { return nextFile(request); }
    std::optional<std::string> saveFile(const FileDialogRequest& request) override { return nextFile(request); }
    std::optional<int> askNumber(const NumberRequest& request) override {
        numberRequests.push_back(request);
        if (numberChoices.empty()) return std::nullopt;
        auto choice = numberChoices.front();
        numberChoices.pop_front();
        return choice;
    }

private:
    std::optional<std::string> nextFile(const FileDialogRequest& request) {
        fileRequests.push_back(request);
        if (fileChoices.empty()) return std::nullopt;
        auto choice = fileChoices.front();
        fileChoices.pop_front();
        return choice;
    }
};

// Runs `onEvents` at each processEvents/waitForEvents: a test's stand-in for a
// button pressed while the core yields.
class FakeEventPump : public EventPump {
public:
    int processed = 0;
    int waited = 0;
    std::function<void()> onEvents;
    // Runs only at waitForEvents, where time passes.
    std::function<void()> onWait;

    void processEvents() override {
        ++processed;
        if (onEvents) onEvents();
    }
    void waitForEvents() override {
        ++waited;
        if (onWait) onWait();
        if (onEvents) onEvents();
    }
};

class FakeClipboard : public Clipboard {
public:
    std::string text;
    int clears = 0;
    void clear() override {
        ++clears;
        text.clear();
    }
    void setText(const std::string& t) override { text = t; }
};

class FakeWindows : public WindowSystem {
public:
    std::vector<std::string> calls;  // "topmost Main 1", "modal Settings", "hide Settings", "close Limits"
    bool haveDialogs = true;
    // Runs while a dialog is being shown (inside showModal, or as it turns topmost).
    std::function<void(WindowId)> whileShown;

    bool available(WindowId id) const override { return id == WindowId::Main || haveDialogs; }
    void setTopmost(WindowId id, bool topmost) override {
        calls.push_back("topmost " + name(id) + (topmost ? " 1" : " 0"));
        if (whileShown) whileShown(id);
    }
    void showModal(WindowId id) override {
        calls.push_back("modal " + name(id));
        if (whileShown) whileShown(id);
    }
    void show(WindowId id) override { calls.push_back("show " + name(id)); }
    void hide(WindowId id) override { calls.push_back("hide " + name(id)); }
    void close(WindowId id) override { calls.push_back("close " + name(id)); }

    static std::string name(WindowId id) {
        switch (id) {
            case WindowId::Main:
                return "Main";
            case WindowId::Settings:
                return "Settings";
            case WindowId::PointList:
                return "PointList";
            case WindowId::Limits:
                return "Limits";
            case WindowId::SkyView:
                return "SkyView";
            case WindowId::ModelView:
                return "ModelView";
            case WindowId::RunOrder:
                return "RunOrder";
        }
        return "?";
    }
};

class FakeClock : public Clock {
public:
    std::chrono::system_clock::time_point time{};
    std::chrono::system_clock::time_point now() const override { return time; }
};

}  // namespace vantrel::test
