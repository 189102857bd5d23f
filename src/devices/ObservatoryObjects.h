#pragma once
// The automation objects of the operation in progress, and the check that
// one was made before it is used.
#include "devices/Automation.h"

#include <memory>

namespace vantrel {

struct ObservatoryObjects {
    std::unique_ptr<TheSkyObject> objTheSky;
    std::unique_ptr<TelescopeObject> objTele;
    std::unique_ptr<CameraObject> objCamera;
};

// The object, or AutomationError 91 when it was never created.
template <class Object>
Object& present(const std::unique_ptr<Object>& object);

}  // namespace vantrel

#include "platform/AutomationError.h"
#include "platform/AutomationErrors.h"

template <class Object>
Object& vantrel::present(const std::unique_ptr<Object>& object) {
    if (!object) throw AutomationError(errnum::ObjectNotSet, "Object variable or With block variable not set");
    return *object;
}
