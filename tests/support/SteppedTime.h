#pragma once
// Time for headless commands on the simulator that moves on only when the
// command waits, 10 ms a wait, from the simulator's fixed start: the run sees
// the same sky at the same steps however busy the machine is.
#include "app/HeadlessCommands.h"
#include "support/Fakes.h"

#include <chrono>

namespace vantrel::test {

struct SteppedTime {
    SteppedTime() { clock.time = std::chrono::sys_days{std::chrono::year{2026} / 12 / 16} + std::chrono::hours{22}; }
    SteppedTime(const SteppedTime&) = delete;
    SteppedTime& operator=(const SteppedTime&) = delete;
    HeadlessTime time() {
        return {&clock, [this] { clock.time += std::chrono::milliseconds(10); }};
    }
    FakeClock clock;
};

}  // namespace vantrel::test
