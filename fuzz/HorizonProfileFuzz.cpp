// A store holding any horizon profile: loading it, applying it, looking it
// up at every azimuth and opening the limits editor on it.
#include "FuzzContext.h"
#include "limits/HorizonLimits.h"
#include "limits/LimitsDialogCommands.h"
#include "platform/AutomationError.h"

#include <cstdlib>

using namespace vantrel;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    fuzz::FuzzContext harness;
    test::writeAll(harness.file("Corvane Vantrel II.ini"), std::string(fuzz::textOf(data, size)));
    Context& ctx = harness.ctx;
    ctx.store.setProblemHandler([](const std::string&) {});
    try {
        loadLimits(ctx);
    } catch (const AutomationError&) {}
    ctx.settingsDialog.meridianClearance.set("5");
    setLimits(ctx);
    for (int az = 0; az <= 360; ++az) {
        const int limit = altitudeLimitAt(ctx.limits, az);
        if (limit > 90) std::abort();  // loading refuses altitudes above 90
        boundsVerdict(ctx.limits, az, 45);
    }
    if (limitsEditorOpened(ctx)) {
        chartPressed(ctx, MouseButton::Right, 5700, 3300);
        keypadPressed(ctx, KeypadKey::Plus, false);
        resetLimits(ctx);
    }
    return 0;
}
