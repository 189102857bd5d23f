#include "app/HeadlessCommands.h"

#include "app/HeadlessSeams.h"
#include "config/Context.h"
#include "limits/HorizonExport.h"
#include "limits/HorizonProfile.h"
#include "platform/AutomationError.h"

namespace vantrel {

int exportHorizonCommand(const std::string& storeFolder, const std::string& path, std::ostream& err) {
    SettingsStore store(storeFolder);
    store.setProblemHandler([&err](const std::string& problem) { err << problem << "\n"; });
    ConsoleModal modal(err);
    HeadlessEventPump events;
    NoClipboard clipboard;
    NoWindows windows;
    SystemClock clock;
    Context ctx(store, Seams{modal, events, clipboard, windows, clock});

    try {
        loadLimits(ctx);
    } catch (const AutomationError& error) {
        err << "vantrel2: cannot read the stored horizon limits (" << ctx.state.errorContext << " "
            << error.number() << ": " << error.description() << ")\n";
        return 2;
    }
    if (!ensureLimitsSet(ctx)) {
        err << "vantrel2: the horizon limits could not be set\n";
        return 2;
    }
    try {
        writeHorizonFile(ctx, path);
    } catch (const AutomationError& error) {
        err << "vantrel2: cannot write " << path << ": " << error.description() << "\n";
        return 2;
    }
    return 0;
}

}  // namespace vantrel
