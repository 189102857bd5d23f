#pragma once
// Steps that go on after a failure: a step that raises an automation error is
// handed to the sequence's handler (which reports it), and the next step runs
// all the same. A visit's steps work so, each failed one reporting its own.
#include "platform/AutomationError.h"

#include <functional>
#include <utility>

namespace vantrel {

class StepSequence {
public:
    using Handler = std::function<void(const AutomationError&)>;
    explicit StepSequence(Handler onFailure) : onFailure_(std::move(onFailure)) {}

    void step(const std::function<void()>& body) const {
        try {
            body();
        } catch (const AutomationError& error) {
            onFailure_(error);
        }
    }

private:
    Handler onFailure_;
};

}  // namespace vantrel
