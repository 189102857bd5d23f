#pragma once
// Opening and closing the observatory for one operation: the TheSky,
// telescope and camera objects are created, connected and configured at its
// start and disconnected and released at its end.
#include "observatory/Automation.h"

#include <memory>

namespace vantrel {

struct Context;

struct ObservatoryObjects {
    std::unique_ptr<TheSkyObject> objTheSky;
    std::unique_ptr<TelescopeObject> objTele;
    std::unique_ptr<CameraObject> objCamera;
};

// Each failure shows its box; createObjects ends at the first, connectObjects
// sets cannotContinue and goes on with the next step, disconnectObjects ends.
void createObjects(Context& ctx);
void connectObjects(Context& ctx);
void disconnectObjects(Context& ctx);
// Empties the camera's auto-save prefix and releases all three, whatever fails.
void releaseObjects(Context& ctx);

// The object, or AutomationError 91 when it was never created.
template <class Object>
Object& present(const std::unique_ptr<Object>& object);

}  // namespace vantrel

#include "platform/AutomationError.h"

template <class Object>
Object& vantrel::present(const std::unique_ptr<Object>& object) {
    if (!object) throw AutomationError(91, "Object variable or With block variable not set");
    return *object;
}
