#include "run/SinglePoint.h"

#include "config/BusyGuard.h"
#include "config/Output.h"
#include "limits/HorizonLimits.h"
#include "observatory/Connections.h"
#include "observatory/Slewing.h"
#include "platform/AutomationError.h"
#include "platform/AutomationErrors.h"
#include "platform/LineBreak.h"
#include "platform/NumberText.h"
#include "points/PointLine.h"
#include "run/MapPoint.h"
#include "run/MappingRun.h"
#include "state/Context.h"

namespace vantrel {

namespace {

constexpr const char* kCannotContinue = "Error, cannot continue.";

double whole(const std::string& text) { return roundHalfEven(numberOrTypeMismatch(text)); }

}  // namespace

bool openObservatory(Context& ctx) {
    ctx.state.cancelRequested = false;
    prepareRun(ctx);
    createObjects(ctx);
    return connectObjects(ctx);
}

void mapCurrentPosition(Context& ctx) {
    BusyGuard busy(ctx);
    if (!ctx.limits.limitsSet) {
        showMessage(ctx, "Setting your limits, if any.");
        setLimits(ctx);
    }
    showMessage(ctx, "Mappping at current telescope location...");
    if (!openObservatory(ctx)) {
        // Map Cur's refusal is set straight on the message line, not echoed to the log.
        if (!ctx.state.outputSuppressed) ctx.main.messageLine.set(kCannotContinue);
        return;
    }
    try {
        // Recorded as point 0 at the telescope's position, in point line form.
        ctx.state.errorContext = "Reading the telescope position.";
        TelescopeObject& tele = present(ctx.objects.objTele);
        tele.GetAzAlt();
        PointLineFields here = parsePointLine(formatPointLine(0, tele.dAz(), tele.dAlt()));
        ctx.state.pointAz = here.azimuth;
        ctx.state.pointAlt = here.altitude;
        // Its outcome is in the status and errors panes already.
        mapPoint(ctx, 0);
    } catch (const AutomationError& error) {
        ctx.seams.modal.message(standardErrorText(
            error, ctx.state.errorContext, "An error occured while mappping at current telescope location. Details: "));
        return;
    }
    disconnectObjects(ctx);
    releaseObjects(ctx);
}

void goToPoint(Context& ctx) {
    BusyGuard busy(ctx);
    showMessage(ctx, "Moving to a point...");
    if (!ctx.limits.limitsSet) setLimits(ctx);
    if (!openObservatory(ctx)) {
        showMessage(ctx, kCannotContinue);
        return;
    }
    // Its failures are reported with the error context the connection left.
    try {
        const std::string chosen = ctx.main.pointChooser.text.get();
        const std::size_t colon = chosen.find(':');
        if (colon == std::string::npos)
            throw AutomationError(errnum::InvalidCall, "Invalid procedure call or argument");
        const std::string rowText = chosen.substr(0, colon);
        appendStatus(ctx, "Slewing to point #" + rowText + kCrLf);
        auto row = toWhole(rowText);
        if (!row) throw AutomationError(errnum::TypeMismatch, "Type mismatch");
        if (*row < 0 || *row >= PointTable::kRows)
            throw AutomationError(errnum::SubscriptOutOfRange, "Subscript out of range");
        PointLineFields fields = parsePointLine(ctx.points[*row].line);
        const double az = whole(fields.azimuth);
        const double alt = whole(fields.altitude);
        // The notes only inform: the operator chose this point.
        const BoundsVerdict verdict = boundsVerdict(ctx.limits, az, alt);
        const std::string azText = formatNumber(az);
        if (verdict.belowHorizon)
            appendStatus(ctx, "   Note: Altitude at az " + azText + " above limit of " +
                                  std::to_string(verdict.altitudeLimit) + kCrLf);
        if (verdict.belowAzimuthRange)
            appendStatus(
                ctx, "   Note: Target az " + azText + " is below limit of " + formatNumber(verdict.azLowLimit) + kCrLf);
        if (verdict.beyondAzimuthRange)
            appendStatus(ctx, "   Note: Target az " + azText + " is beyond limit of " +
                                  formatNumber(verdict.azHighLimit) + kCrLf);
        appendStatus(ctx, "Slewing to: Alt=" + formatNumber(alt) + ", Az=" + azText + kCrLf);
        // A slew error is shown on the message line and in the status pane.
        slewTo(ctx, *toNumber(fields.azimuth), *toNumber(fields.altitude));
        appendStatus(ctx, std::string("Slew complete.") + kCrLf);
        if (!ctx.state.outputSuppressed) ctx.main.messageLine.set("Slew complete.");
    } catch (const AutomationError& error) {
        showStandardError(ctx, error);
        return;
    }
    disconnectObjects(ctx);
    releaseObjects(ctx);
}

}  // namespace vantrel
