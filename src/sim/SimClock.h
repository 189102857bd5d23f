#pragma once
// The simulated observatory's time: the program's clock seam, running
// `timeScale` times faster from the moment the simulator starts.
#include "platform/Seams.h"

#include <algorithm>
#include <chrono>
#include <functional>
#include <optional>
#include <thread>

namespace vantrel::sim {

class SimClock {
public:
    // `simulatedStart`: the simulated moment at the start; none: the clock's.
    SimClock(const Clock& clock, double timeScale,
             std::optional<std::chrono::system_clock::time_point> simulatedStart = std::nullopt)
        : clock_(clock), scale_(timeScale), start_(clock.now()), simulatedStart_(simulatedStart.value_or(start_)) {}

    // Simulated seconds since the simulator started.
    double seconds() const { return std::chrono::duration<double>(clock_.now() - start_).count() * scale_ + skipped_; }
    // The simulated moment as a UTC time point.
    std::chrono::system_clock::time_point now() const { return at(seconds()); }
    // The UTC time point of simulated second `simSeconds`. It reads no clock,
    // so that figures made from one simulated moment all agree, however long
    // the machine took between them.
    std::chrono::system_clock::time_point at(double simSeconds) const {
        return simulatedStart_ + std::chrono::duration_cast<std::chrono::system_clock::duration>(
                                     std::chrono::duration<double>(simSeconds));
    }
    double timeScale() const { return scale_; }

    // Blocks a synchronous call until simulated time `target`. On the wall
    // clock it sleeps the scaled real time; on any other clock (tests) it
    // moves simulated time on at once, so that nothing waits on a clock that
    // only the test advances.
    // With `pass`, each pass on the wall clock calls it instead of sleeping
    // (it waits for the program's events); it returns false to end the wait early.
    void waitUntil(double target, const std::function<bool()>& pass = {}) {
        for (double left = target - seconds(); left > 0; left = target - seconds()) {
            if (!dynamic_cast<const SystemClock*>(&clock_)) {
                skipped_ += left;
                return;
            }
            if (pass) {
                if (!pass()) return;
                continue;
            }
            double realSeconds = std::min(left / scale_, 0.05);
            std::this_thread::sleep_for(std::chrono::duration<double>(realSeconds));
        }
    }

private:
    const Clock& clock_;
    double scale_;
    std::chrono::system_clock::time_point start_;
    std::chrono::system_clock::time_point simulatedStart_;
    double skipped_ = 0;
};

}  // namespace vantrel::sim
