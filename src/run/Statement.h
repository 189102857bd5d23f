#pragma once
// The run's error handlers report a failure and go on with the next
// statement: each statement runs through this, with the handler in force.
#include "platform/AutomationError.h"

#include <functional>

namespace vantrel {

inline void statement(const std::function<void()>& body,
                      const std::function<void(const AutomationError&)>& handler) {
    try {
        body();
    } catch (const AutomationError& error) {
        handler(error);
    }
}

}  // namespace vantrel
