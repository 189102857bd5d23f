#include "config/CancelTime.h"

#include "config/Output.h"
#include "platform/AutomationError.h"
#include "platform/AutomationErrors.h"
#include "platform/LineBreak.h"
#include "platform/LocalTime.h"
#include "platform/NumberText.h"
#include "state/Context.h"

#include <cstdio>
#include <optional>
#include <string>

namespace vantrel {

namespace {

std::string twoDigits(int value) {
    char text[8];
    std::snprintf(text, sizeof text, "%02d", value);
    return text;
}

// Whether `current` ("hhmm") is past a cancel time that is not empty; none
// when the cancel time is to be read as a whole number and is not one.
std::optional<bool> pastCancelTime(const std::string& cancelTime, const std::string& current) {
    const bool morningCancel = cancelTime[0] == '0';
    const bool beforeTen = current[0] == '0';
    // An evening cancel time with the clock past midnight is late; a morning
    // one before midnight is not.
    if (morningCancel != beforeTen) return beforeTen;
    const std::optional<int> limit = toWhole(cancelTime);
    if (!limit) return std::nullopt;
    return *limit < std::stoi(current);
}

std::string cancelTimeLine(const std::string& current, const std::string& cancelTime) {
    return "Current time (" + current + ") is later than cancel time (" + cancelTime + ")" + kCrLf;
}

}  // namespace

bool cancelTimeReached(Context& ctx) {
    RunState& st = ctx.state;
    st.errorContext = "Getting cancel time.";
    const std::string cancelTime = ctx.settingsDialog.cancelTime.get();
    if (cancelTime.empty()) return false;
    const std::tm now = localTime(ctx.seams.clock.now());
    st.errorContext = "Formatting cancel time hour";
    const std::string hh = twoDigits(now.tm_hour);
    st.errorContext = "Formatting cancel time minute";
    const std::string mm = twoDigits(now.tm_min);
    st.errorContext = "Calculating current time";
    const std::string current = hh + mm;
    const std::optional<bool> late = pastCancelTime(cancelTime, current);
    if (!late) throw AutomationError(errnum::TypeMismatch, "Type mismatch");
    if (*late) {
        appendStatus(ctx, cancelTimeLine(current, cancelTime));
        st.cancelRequested = true;
    }
    return *late;
}

CancelTimeInWaits::CancelTimeInWaits(Context& ctx) : ctx_(ctx), before_(ctx.state.cancelTimeInWaits) {
    ctx_.state.cancelTimeInWaits = true;
}

CancelTimeInWaits::~CancelTimeInWaits() { ctx_.state.cancelTimeInWaits = before_; }

void endWaitAtCancelTime(Context& ctx) {
    RunState& st = ctx.state;
    if (!st.cancelTimeInWaits || st.cancelRequested) return;
    // The field as the row's check reads it; no store is read here, as this
    // runs at every poll.
    const std::string& cancelTime = ctx.settingsDialog.cancelTime.get();
    if (cancelTime.empty()) return;
    const std::tm now = localTime(ctx.seams.clock.now());
    const std::string current = twoDigits(now.tm_hour) + twoDigits(now.tm_min);
    if (!pastCancelTime(cancelTime, current).value_or(false)) return;
    // Set first: the wait ends even if the line cannot reach the log.
    st.cancelRequested = true;
    appendStatus(ctx, cancelTimeLine(current, cancelTime));
}

}  // namespace vantrel
