#pragma once
// While a run, Map Cur or Go to point works, the commands that would start
// another one or change the list or the limits under it are disabled; Pause,
// Stop, Exit and Set Defaults stay live. Restored as they were afterwards, so
// GO comes back also after a run that an error box abandoned.
#include "state/Context.h"

#include <array>

namespace vantrel {

class BusyGuard {
public:
    explicit BusyGuard(Context& ctx) : ctx_(ctx) {
        ctx_.state.busy = true;
        for (std::size_t i = 0; i < kCount; ++i) {
            saved_[i] = items()[i]->get();
            items()[i]->set(false);
        }
    }
    ~BusyGuard() {
        for (std::size_t i = 0; i < kCount; ++i) items()[i]->set(saved_[i]);
        ctx_.state.busy = false;
    }
    BusyGuard(const BusyGuard&) = delete;
    BusyGuard& operator=(const BusyGuard&) = delete;

private:
    static constexpr std::size_t kCount = 6;
    std::array<CheckField*, kCount> items() {
        MainWindowFields& w = ctx_.main;
        return {&w.go.enabled,         &w.mapCurrent.enabled,   &w.goToPoint.enabled,
                &w.file_input.enabled, &w.tools_points.enabled, &w.tools_limits.enabled};
    }
    Context& ctx_;
    std::array<bool, kCount> saved_{};
};

}  // namespace vantrel
