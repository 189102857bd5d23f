#pragma once
// Runs a one-shot-style timer (TimerState) on the clock seam where no Qt timer
// does: the headless command line and the tests. Call poll() at every wait;
// the tick handler runs once the interval has passed since it was enabled.
#include "platform/Observable.h"
#include "platform/Seams.h"

#include <chrono>
#include <functional>

namespace vantrel {

class TimerDriver {
public:
    TimerDriver(TimerState& timer, const Clock& clock, std::function<void()> tick)
        : timer_(timer), clock_(clock), tick_(std::move(tick)) {
        auto restart = [this] {
            if (timer_.enabled.get()) due_ = clock_.now() + std::chrono::milliseconds(timer_.interval.get());
        };
        enabledId_ = timer_.enabled.listen(restart);
        intervalId_ = timer_.interval.listen(restart);
        restart();
    }
    ~TimerDriver() {
        timer_.enabled.unlisten(enabledId_);
        timer_.interval.unlisten(intervalId_);
    }
    TimerDriver(const TimerDriver&) = delete;
    TimerDriver& operator=(const TimerDriver&) = delete;

    void poll() {
        if (timer_.enabled.get() && clock_.now() >= due_) {
            // A repeating timer: the next tick comes one interval later.
            due_ = clock_.now() + std::chrono::milliseconds(timer_.interval.get());
            tick_();
        }
    }

private:
    TimerState& timer_;
    const Clock& clock_;
    std::function<void()> tick_;
    std::chrono::system_clock::time_point due_{};
    Listeners::Id enabledId_ = 0;
    Listeners::Id intervalId_ = 0;
};

}  // namespace vantrel
