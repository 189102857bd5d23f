#include "observatory/Slewing.h"

#include "config/CancelTime.h"
#include "config/Output.h"
#include "devices/ObjectFactory.h"
#include "platform/AutomationErrors.h"
#include "platform/NumberText.h"
#include "state/Context.h"

namespace vantrel {

namespace {

std::string rounded2(double value) { return formatNumber(roundHalfEven(value, 2)); }

}  // namespace

StartedSlew startSlew(Context& ctx, double az, double alt, bool behind) {
    std::string& step = ctx.state.errorContext;
    PhaseScope slewing(ctx.state.progress.budget, TimePhase::Slew);
    step = "Set waitForDome synch";
    TelescopeObject& tele = present(ctx.objects.objTele);
    StartedSlew started;
    started.waitForDome = ctx.settings.waitForDome;
    // Behind other work the first slew is asynchronous even when the dome is waited for.
    started.asynchronous = behind || !started.waitForDome;
    tele.Asynchronous(started.asynchronous ? 1 : 0);

    step = "Call objTele.GetAzAlt";
    tele.GetAzAlt();
    step = "Round(objTele.dAz, 2)";
    std::string curAz = rounded2(tele.dAz());
    step = "Round(objTele.dAlt, 2)";
    std::string curAlt = rounded2(tele.dAlt());
    showMessage(ctx, "Start of slew: Az=" + curAz + "; Alt=" + curAlt);

    // With a pointing model in use the mount goes where its optics land on
    // the target; the limits were tested on the target itself.
    started.mount = MountTarget{az, alt};
    if (ctx.pointing.mountTargetFor) started.mount = ctx.pointing.mountTargetFor(started.mount);

    step = "objTele.SlewToAzAlt";
    tele.SlewToAzAlt(started.mount.azDeg, started.mount.altDeg, "");
    return started;
}

SlewEnd slewTo(Context& ctx, double az, double alt) { return finishSlew(ctx, startSlew(ctx, az, alt, false)); }

SlewEnd finishSlew(Context& ctx, const StartedSlew& started) {
    std::string& step = ctx.state.errorContext;
    PhaseScope slewing(ctx.state.progress.budget, TimePhase::Slew);
    TelescopeObject& tele = present(ctx.objects.objTele);
    const bool waitForDome = started.waitForDome;
    const MountTarget& mount = started.mount;
    bool aborted = false;
    std::string curAz;
    std::string curAlt;

    // Stop, and in a run the cancel time, are seen at every pass; each pass
    // sleeps until an event or 10 ms.
    auto stopRequested = [&] {
        endWaitAtCancelTime(ctx);
        if (ctx.state.cancelRequested) {
            aborted = true;
            tele.Abort();
        }
    };

    while (!aborted && tele.IsSlewComplete() == 0) {
        showMessage(ctx, "Slewing...");
        step = "Monitoring slew.";
        ctx.seams.events.waitForEvents();
        stopRequested();
        ctx.seams.events.processEvents();
    }

    step = "objTele.GetLastSlewError";
    std::int32_t lastError = tele.GetLastSlewError();
    if (lastError == 0) {
        if (waitForDome) {
            if (started.asynchronous) tele.Asynchronous(0);
            PhaseScope domeWait(ctx.state.progress.budget, TimePhase::Dome);
            std::unique_ptr<DomeObject> dome = ctx.observatory.createDome(progids::Dome);
            dome->Connect();
            while (!aborted && dome->IsSlewComplete() == 0) {
                ctx.seams.events.waitForEvents();
                dome->GetAzEl();
                showMessage(
                    ctx, "Dome slewing...now at az=" + formatNumber(dome->dAz()) + ", el=" + formatNumber(dome->dEl()));
                stopRequested();
            }
            dome->Disconnect();
        }

        tele.SlewToAzAlt(mount.azDeg, mount.altDeg, "");
        while (!aborted && tele.IsSlewComplete() == 0) {
            tele.GetAzAlt();
            curAz = rounded2(tele.dAz());
            curAlt = rounded2(tele.dAlt());
            showMessage(ctx, "Slewing...");
            ctx.seams.events.waitForEvents();
            stopRequested();
            ctx.seams.events.processEvents();
        }

        lastError = tele.GetLastSlewError();
        if (lastError == 0) {
            tele.GetAzAlt();
            curAz = rounded2(tele.dAz());
            curAlt = rounded2(tele.dAlt());
            showMessage(ctx, "Current position: Az=" + curAz + "; Alt=" + curAlt);
            return SlewEnd::Ended;
        }
    }

    if (lastError == errnum::SlewAborted) {
        showMessage(ctx, "Slewing aborted.");
        return SlewEnd::Aborted;
    }
    showMessage(ctx, "Slewing error: " + std::to_string(lastError));
    appendStatus(ctx, "Slewing error: " + std::to_string(lastError) + "\r\n");
    return SlewEnd::Failed;
}

}  // namespace vantrel
