#include "observatory/Connections.h"

#include "config/Output.h"
#include "devices/ObjectFactory.h"
#include "platform/AutomationError.h"
#include "platform/LineBreak.h"
#include "state/Context.h"

#include <functional>

namespace vantrel {

namespace {

std::string failureBox(const std::string& lead, const std::string& step, const AutomationError& error) {
    return lead + step + kCrLf + kCrLf + "ERROR #" + std::to_string(error.number()) + ": " + error.description() +
           kCrLf;
}

}  // namespace

void createObjects(Context& ctx) {
    ObservatoryObjects& o = ctx.objects;
    const bool five = ctx.settings.targetVersion == "5";
    std::string step;
    try {
        step = "Creating TheSky.RASCOMTheSky";
        o.objTheSky = ctx.observatory.createTheSky(five ? progids::TheSky5 : progids::TheSky6);
        // A new operation starts the pane afresh; this line is not logged.
        ctx.main.statusPane.clear();
        ctx.main.statusPane.append("TheSky object created. (TheSky)\r\n");
        ctx.seams.events.processEvents();

        step = "Creating TheSky.RASCOMTele";
        o.objTele = ctx.observatory.createTelescope(five ? progids::Tele5 : progids::Tele6);
        appendStatus(ctx, "Telescope object created. (TheSky)\r\n");

        step = "Creating CCDSoft.Camera";
        o.objCamera = ctx.observatory.createCamera(progids::Camera);
        appendStatus(ctx, "Camera object created.\r\n");
    } catch (const AutomationError& error) {
        ctx.seams.modal.message(failureBox("An error occured while trying to create an object: ", step, error));
    }
}

bool connectObjects(Context& ctx) {
    ObservatoryObjects& o = ctx.objects;
    const SettingsFields& f = ctx.settingsDialog;
    std::string step;
    bool connected = true;
    auto run = [&](const char* stepText, const std::function<void()>& action) {
        if (stepText) step = stepText;
        try {
            action();
        } catch (const AutomationError& error) {
            connected = false;
            ctx.seams.modal.message(failureBox("An error occured while trying to connect to an object: ", step, error));
        }
    };

    run("Connecting to TheSky.", [&] {
        present(o.objTheSky).Connect();
        appendStatus(ctx, "Connected to TheSky.\r\n");
    });
    run("Connecting to telescope.", [&] {
        present(o.objTele).Connect();
        appendStatus(ctx, "Connected to telescope.\r\n");
    });
    run("Setting 'Asynchronous' property of telescope.", [&] { present(o.objTele).Asynchronous(1); });
    run("Connecting to camera.", [&] {
        present(o.objCamera).Connect();
        appendStatus(ctx, "Connected to camera.\r\n");
    });
    run("Setting 'lAsynchronous' property of Camera to 1.", [&] { present(o.objCamera).lAsynchronous(1); });
    run("Setting 'Frame' property of Camera to 1 (cdLight).", [&] { present(o.objCamera).Frame(1); });
    run("Setting 'Series' property of Camera to 1.", [&] { present(o.objCamera).Series(1); });
    // A one-entry list ("Default" or "Error") leaves the camera's filter alone.
    if (f.filters.items.get().size() > 1) {
        run(nullptr,
            [&] { present(o.objCamera).FilterIndexZeroBased(static_cast<std::int16_t>(f.filters.listIndex.get())); });
    }
    if (!f.allowSubframes.get()) run(nullptr, [&] { present(o.objCamera).Subframe(false); });
    run("Setting 'AutoSaveOn' property of Camera to 1.", [&] { present(o.objCamera).AutoSaveOn(1); });
    run("Setting 'AutoSavePrefix' property of Camera to 'MAP'", [&] { present(o.objCamera).AutoSavePrefix("MAP"); });
    if (f.autoDark.get()) run(nullptr, [&] { present(o.objCamera).ImageReduction(1); });
    run(nullptr, [&] { appendStatus(ctx, "Connections completed.\r\n"); });
    return connected;
}

void disconnectObjects(Context& ctx) {
    std::string step;
    try {
        step = "Disconnecting from TheSky.";
        // Both calls share one try, so if this one fails the telescope is not disconnected here.
        present(ctx.objects.objTheSky).Disconnect();
        step = "Disconnecting from telescope.";
        present(ctx.objects.objTele).Disconnect();
    } catch (const AutomationError& error) {
        ctx.seams.modal.message(failureBox("", step, error));
    }
}

void releaseObjects(Context& ctx) {
    ObservatoryObjects& o = ctx.objects;
    o.objTheSky.reset();
    o.objTele.reset();
    // The camera goes whatever its last call does; a failure reaches the caller.
    std::unique_ptr<CameraObject> camera = std::move(o.objCamera);
    // The local now owns the camera, so unwinding destroys it if this call throws. The test covers
    // an operation whose camera was never created.
    if (camera) camera->AutoSavePrefix("");
}

}  // namespace vantrel
