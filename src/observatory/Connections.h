#pragma once
// Opening and closing the observatory for one operation: the TheSky,
// telescope and camera objects are created, connected and configured at its
// start and disconnected and released at its end.
#include "devices/ObservatoryObjects.h"

namespace vantrel {

struct Context;

// Each failure shows its box; createObjects ends at the first, connectObjects
// goes on with the next step, disconnectObjects ends.
void createObjects(Context& ctx);
// True when every step went through.
bool connectObjects(Context& ctx);
void disconnectObjects(Context& ctx);
// Empties the camera's auto-save prefix and releases all three, whatever fails.
void releaseObjects(Context& ctx);

}  // namespace vantrel
