#pragma once
// All progress and failure output: the status pane and the run log, the
// message line, the errors pane and the error count.
#include <string>
#include <string_view>
#include <vector>

namespace vantrel {

struct Context;
struct HeldOutput;
class AutomationError;

inline constexpr std::string_view kLogFileName = "vantrel2.log";

// Status pane, then pending events, then the log. Adds no line break.
void appendStatus(Context& ctx, std::string_view text);
// Message line; the log too when writeAllToLog.
void showMessage(Context& ctx, std::string_view text);
// Appends to the run log, opening and closing the file. Failures to open or
// write it are raised as AutomationError to the caller.
void writeLog(Context& ctx, std::string_view text);
// Errors pane (whatever outputSuppressed says), then countError.
void reportError(Context& ctx, std::string_view text);
void countError(Context& ctx);
// Writes output held back while ctx.state.heldOutput was set, in its order.
void writeHeldOutput(Context& ctx, const std::vector<HeldOutput>& held);

// The standard error box's text. `lead` is its first line.
inline constexpr std::string_view kStandardErrorLead = "An error occured. Details: ";
std::string standardErrorText(const AutomationError& error, std::string_view context,
                              std::string_view lead = kStandardErrorLead);
// Shows the standard error box with the current errorContext.
void showStandardError(Context& ctx, const AutomationError& error);

// Runs an event handler; a failure that reaches it is shown in the standard
// error box instead of ending the program.
template <class Handler>
void runGuarded(Context& ctx, Handler&& handler);

// A window's event handler that runs `core(ctx)` under runGuarded. It holds
// the context only, so it may outlive the window.
template <class Core>
auto guardedHandler(Context& ctx, Core core) {
    return [&ctx, core] { runGuarded(ctx, [&ctx, core] { core(ctx); }); };
}

}  // namespace vantrel

#include "platform/AutomationError.h"

template <class Handler>
void vantrel::runGuarded(Context& ctx, Handler&& handler) {
    try {
        handler();
    } catch (const AutomationError& error) {
        showStandardError(ctx, error);
    }
}
