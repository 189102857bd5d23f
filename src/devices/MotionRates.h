#pragma once
// How fast an observatory moves, as far as its backend knows: what the
// mapping run's visiting order and the time-left estimate are figured from.

namespace vantrel {

struct MotionRates {
    double slewRate = 4;      // degrees per second, both axes at once
    double domeRate = 3;      // degrees per second
    double slitWidth = 0;     // degrees; 0: the dome follows every slew
    double flipSeconds = 60;  // a German mount's change of pier side
    bool germanMount = false;
    bool waitForDome = false;  // the run waits for the dome after each slew
};

}  // namespace vantrel
