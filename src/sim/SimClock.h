#pragma once
// The simulated observatory's time: the program's clock seam, running
// `timeScale` times faster from the moment the simulator starts.
#include "platform/Seams.h"

#include <chrono>

namespace vantrel::sim {

class SimClock {
public:
    SimClock(const Clock& clock, double timeScale) : clock_(clock), scale_(timeScale), start_(clock.now()) {}

    // Simulated seconds since the simulator started.
    double seconds() const {
        return std::chrono::duration<double>(clock_.now() - start_).count() * scale_;
    }
    // The simulated moment as a UTC time point.
    std::chrono::system_clock::time_point now() const {
        return start_ + std::chrono::duration_cast<std::chrono::system_clock::duration>(
                            std::chrono::duration<double>(seconds()));
    }
    double timeScale() const { return scale_; }

private:
    const Clock& clock_;
    double scale_;
    std::chrono::system_clock::time_point start_;
};

}  // namespace vantrel::sim
