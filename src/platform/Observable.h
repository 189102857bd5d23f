#pragma once
// Window state held by the core and mirrored by the Qt windows. A value tells
// its listeners when it changes, like a control's Change event: the core hangs
// its handlers on it, the shell keeps the widget in step. Setting the value it
// already has tells nobody.
#include <algorithm>
#include <functional>
#include <string>
#include <utility>
#include <vector>

namespace vantrel {

class Listeners {
public:
    using Id = int;
    Id add(std::function<void()> fn) {
        entries_.push_back({++lastId_, std::move(fn)});
        return lastId_;
    }
    void remove(Id id) {
        std::erase_if(entries_, [id](const Entry& e) { return e.id == id; });
    }
    void notify() const {
        // A listener may add or remove listeners; work on a copy.
        auto copy = entries_;
        for (const auto& e : copy) e.fn();
    }

private:
    struct Entry {
        Id id;
        std::function<void()> fn;
    };
    std::vector<Entry> entries_;
    Id lastId_ = 0;
};

template <class T>
class Observable {
public:
    Observable() = default;
    explicit Observable(T initial) : value_(std::move(initial)) {}
    Observable(const Observable&) = delete;
    Observable& operator=(const Observable&) = delete;

    const T& get() const { return value_; }
    void set(T value) {
        if (value == value_) return;
        value_ = std::move(value);
        listeners_.notify();
    }
    Listeners::Id listen(std::function<void()> fn) { return listeners_.add(std::move(fn)); }
    void unlisten(Listeners::Id id) { listeners_.remove(id); }

private:
    T value_{};
    Listeners listeners_;
};

using TextField = Observable<std::string>;
using CheckField = Observable<bool>;
using IntField = Observable<int>;

// A button: enabled state and caption.
struct ButtonState {
    explicit ButtonState(std::string caption, bool enabledAtStart = true)
        : caption(std::move(caption)), enabled(enabledAtStart) {}
    TextField caption;
    CheckField enabled;
};

// A menu item: enabled and checked state.
struct MenuItemState {
    explicit MenuItemState(bool enabledAtStart = true) : enabled(enabledAtStart) {}
    CheckField enabled;
    CheckField checked;
};

// An editable drop-down list: its entries, the selected position (-1 for
// none) and the text in its edit part. Selecting an entry sets the text.
struct ComboField {
    Observable<std::vector<std::string>> items;
    IntField listIndex{-1};
    TextField text;

    void addItem(std::string item) {
        auto list = items.get();
        list.push_back(std::move(item));
        items.set(std::move(list));
    }
    // Removes every entry and the edit text.
    void clear() {
        listIndex.set(-1);
        items.set({});
        text.set("");
    }
    // Selects entry `index`; false (and nothing changes) when there is none.
    bool select(int index) {
        if (index < -1 || index >= static_cast<int>(items.get().size())) return false;
        listIndex.set(index);
        if (index >= 0) text.set(items.get()[index]);
        return true;
    }
};

// Option buttons of one frame: turning one on turns the others off; turning
// one off leaves the others as they are.
class OptionGroup {
public:
    explicit OptionGroup(std::vector<CheckField*> members) : members_(std::move(members)) {
        for (CheckField* m : members_) {
            m->listen([this, m] {
                if (!m->get()) return;
                for (CheckField* other : members_)
                    if (other != m) other->set(false);
            });
        }
    }
    OptionGroup(const OptionGroup&) = delete;
    OptionGroup& operator=(const OptionGroup&) = delete;

private:
    std::vector<CheckField*> members_;
};

// A multi-line pane that only grows (or is emptied). Listeners get each
// appended piece, so a view can add it without re-reading the whole text.
class TextPane {
public:
    struct Change {
        bool cleared = false;
        std::string_view appended;
        bool scrollToEnd = false;  // a request to show the end, nothing appended
    };
    using Listener = std::function<void(const Change&)>;

    const std::string& text() const { return text_; }
    void append(std::string_view piece) {
        text_.append(piece);
        notify({false, piece});
    }
    void clear() {
        text_.clear();
        notify({true, {}});
    }
    void scrollToEnd() { notify({false, {}, true}); }
    Listeners::Id listen(Listener fn) {
        entries_.push_back({++lastId_, std::move(fn)});
        return lastId_;
    }
    void unlisten(Listeners::Id id) {
        std::erase_if(entries_, [id](const Entry& e) { return e.id == id; });
    }

private:
    void notify(const Change& change) {
        auto copy = entries_;
        for (const auto& e : copy) e.fn(change);
    }
    struct Entry {
        Listeners::Id id;
        Listener fn;
    };
    std::string text_;
    std::vector<Entry> entries_;
    Listeners::Id lastId_ = 0;
};

// The one-shot settle timer: the core sets interval and enabled; the shell runs
// a real timer while it is enabled and calls the tick handler.
struct TimerState {
    IntField interval{2500};
    CheckField enabled{false};
};

}  // namespace vantrel
