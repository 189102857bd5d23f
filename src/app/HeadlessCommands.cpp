#include "app/HeadlessCommands.h"

#include "app/Backends.h"
#include "app/HeadlessSeams.h"
#include "app/MainWindowCommands.h"
#include "app/ModelCommands.h"
#include "limits/HorizonExport.h"
#include "limits/HorizonImport.h"
#include "limits/HorizonLimits.h"
#include "model/PointingCheck.h"
#include "platform/AutomationError.h"
#include "platform/FileSystem.h"
#include "platform/NumberText.h"
#include "platform/TimerDriver.h"
#include "points/PointFile.h"
#include "points/PointListDialogCommands.h"
#include "points/SkyGrid.h"
#include "run/MappingRun.h"
#include "run/RunJournal.h"
#include "state/Context.h"

#include <algorithm>
#include <cmath>
#include <csignal>
#include <iterator>

namespace vantrel {

namespace {
// What the store finds wrong with its file (unreadable lines set aside as
// ".bad", say), one line each on `err`.
void reportStoreProblems(SettingsStore& store, std::ostream& err) {
    store.setProblemHandler([&err](const std::string& problem) { err << problem << "\n"; });
}

// The stored profile read as the editor opens it; false (with the reason on
// `err`) when it cannot be.
bool loadStoredLimits(HeadlessProgram& program, std::ostream& err) {
    Context& ctx = program.ctx;
    reportStoreProblems(program.store, err);
    try {
        loadLimits(ctx);
    } catch (const AutomationError& error) {
        err << "vantrel2: cannot read the stored horizon limits (" << ctx.state.errorContext << " " << error.number()
            << ": " << error.description() << ")\n";
        return false;
    }
    return true;
}
}  // namespace

int exportHorizonCommand(const std::string& storeFolder, const std::string& path, std::ostream& err,
                         HorizonFormat format) {
    HeadlessProgram program(storeFolder, err);
    Context& ctx = program.ctx;
    if (!loadStoredLimits(program, err)) return 2;
    if (!ensureLimitsSet(ctx)) {
        err << "vantrel2: the horizon limits could not be set\n";
        return 2;
    }
    try {
        writeHorizonFile(ctx, path, format);
    } catch (const AutomationError& error) {
        err << "vantrel2: cannot write " << path << ": " << error.description() << "\n";
        return 2;
    }
    return 0;
}

int importHorizonCommand(const std::string& storeFolder, const HorizonRequest& request, std::ostream& out,
                         std::ostream& err) {
    double rotation = 0;
    if (!request.rotation.empty()) {
        const std::optional<double> value = toNumber(request.rotation);
        if (!value || !std::isfinite(*value)) {
            err << "vantrel2: --rotation takes a number of degrees, not '" << request.rotation << "'\n";
            return 2;
        }
        rotation = *value;
    }
    const std::optional<std::string> text = fs::readFile(request.file);
    if (!text) {
        err << "vantrel2: cannot read " << request.file << "\n";
        return 2;
    }
    HeadlessProgram program(storeFolder, err);
    Context& ctx = program.ctx;
    if (!loadStoredLimits(program, err)) return 2;
    const HorizonImport imported =
        importHorizonText(ctx.limits, *text, request.file, formatNamed(request.format), rotation);
    if (!imported.error.empty()) {
        err << "vantrel2: " << request.file << ": " << imported.error << "\n";
        return 2;
    }
    if (!setLimits(ctx)) {
        err << "vantrel2: the horizon limits could not be set\n";
        return 2;
    }
    out << "Horizon limits stored: " << imported.summary() << "\n";
    return 0;
}

namespace {
volatile std::sig_atomic_t stopSignal = 0;
extern "C" void onStopSignal(int) { stopSignal = 1; }

// The main window's outputs as text streams, its logic started, SIGINT and
// SIGTERM acting as Stop while it lasts.
class ConsoleRun {
public:
    ConsoleRun(HeadlessProgram& program, std::ostream& out, std::ostream& err)
        : ctx_(program.ctx),
          logic_(ctx_),
          settleTimer_(ctx_.main.settleTimer, program.clock, [this] { logic_.settleTimerTick(); }) {
        ctx_.main.statusPane.listen([&out](const TextPane::Change& change) { out << change.appended << std::flush; });
        ctx_.main.errorsPane.listen([&err](const TextPane::Change& change) { err << change.appended << std::flush; });
        ctx_.main.messageLine.listen([this, &err] {
            if (!ctx_.main.messageLine.get().empty()) err << ctx_.main.messageLine.get() << "\n" << std::flush;
        });
        // Until start-up takes them to the message line: the first read of the
        // store comes before it does.
        reportStoreProblems(program.store, err);
        stopSignal = 0;
        std::signal(SIGINT, onStopSignal);
        std::signal(SIGTERM, onStopSignal);
        program.events.onEvents = [this] {
            settleTimer_.poll();
            // Each Ctrl+C is one Stop: another ends the park that follows.
            if (stopSignal) {
                stopSignal = 0;
                if (!ctx_.state.cancelRequested) logic_.stopClicked();
            }
        };
    }
    ~ConsoleRun() {
        std::signal(SIGINT, SIG_DFL);
        std::signal(SIGTERM, SIG_DFL);
        logic_.closing();
    }
    ConsoleRun(const ConsoleRun&) = delete;
    ConsoleRun& operator=(const ConsoleRun&) = delete;

    void startUp(std::ostream& err, const SettingsStore& store) {
        logic_.startUp();
        // Said before the first slew: every one of them is corrected.
        std::string unreadable;
        if (const std::optional<model::ModelInUse> model = modelInUse(store, unreadable))
            err << model::modelInUseText(*model) << "\n";
        else if (!unreadable.empty())
            err << "vantrel2: " << unreadable << "\n";
    }

private:
    Context& ctx_;
    MainWindowCommands logic_;
    TimerDriver settleTimer_;
};

}  // namespace

int runCommand(const std::string& storeFolder, const std::string& pointFile, std::ostream& out, std::ostream& err,
               bool resume, const HeadlessTime& time) {
    HeadlessProgram program(storeFolder, err, time);
    Context& ctx = program.ctx;
    ConsoleRun console(program, out, err);
    int status = 0;
    try {
        console.startUp(err, program.store);
        std::optional<int> lines = readNamedPointFile(ctx, pointFile);
        if (!lines || *lines == 0) {
            err << "vantrel2: no point list was read from " << pointFile << "\n";
            status = 2;
        } else {
            bindJournal(ctx, pointFile, *lines);
            // A finished list has nothing to resume; mapping it again would record every position twice.
            if (resume && continueJournal(ctx) == Resumed::WasFinished) return 0;
            RunOutcome outcome = goClicked(ctx);
            err << budgetLine(ctx.state.progress.budget.totals()) << "\n";
            bool open = false;
            for (int row = 0; row < PointTable::kRows; ++row) open = open || !ctx.points[row].done;
            status = outcome == RunOutcome::Abandoned    ? 4
                     : outcome == RunOutcome::Cancelled  ? 3
                     : outcome == RunOutcome::GoodEnough ? 0
                     : open                              ? 1
                                                         : 0;
        }
    } catch (const AutomationError& error) {
        err << "vantrel2: " << error.number() << ": " << error.description() << " (" << ctx.state.errorContext << ")\n";
        status = 4;
    }
    return status;
}

int checkPointingCommand(const std::string& storeFolder, const std::string& count, std::ostream& out, std::ostream& err,
                         const HeadlessTime& time) {
    const std::optional<int> points = count.empty() ? std::optional<int>(kCheckPointsAtFirst) : toExactWhole(count);
    if (!points || *points < kFewestCheckPoints || *points > kMostCheckPoints) {
        err << "vantrel2: --check-pointing takes a number of points from " << kFewestCheckPoints << " to "
            << kMostCheckPoints << ", not '" << count << "'\n";
        return 2;
    }
    HeadlessProgram program(storeFolder, err, time);
    Context& ctx = program.ctx;
    ConsoleRun console(program, out, err);
    try {
        console.startUp(err, program.store);
        return checkExitStatus(checkPointing(ctx, *points).verdict);
    } catch (const AutomationError& error) {
        err << "vantrel2: " << error.number() << ": " << error.description() << " (" << ctx.state.errorContext << ")\n";
        return 2;
    }
}

namespace {

TextField& textFieldOf(PointListFields& fields, const std::string& option) {
    if (option == "density") return fields.density;
    if (option == "low-alt") return fields.lowAltitude;
    if (option == "high-alt") return fields.highAltitude;
    if (option == "low-az") return fields.lowAzimuth;
    if (option == "high-az") return fields.highAzimuth;
    return fields.clusterRadius;
}

CheckField& boxOf(PointListFields& fields, const std::string& option) {
    if (option == "alt-first") return fields.altitudeFirst;
    if (option == "east-first") return fields.eastFirst;
    return fields.startWithCluster;
}

}  // namespace

int generateCommand(const std::string& storeFolder, const GenerateRequest& request, std::ostream& err) {
    HeadlessProgram program(storeFolder, err);
    Context& ctx = program.ctx;
    reportStoreProblems(program.store, err);
    ctx.main.messageLine.listen([&] {
        if (!ctx.main.messageLine.get().empty()) err << ctx.main.messageLine.get() << "\n";
    });

    PointListFields& fields = ctx.pointList;
    loadPointListFields(ctx);
    for (const auto& [option, value] : request.options) {
        if (std::find(std::begin(kGenerateBoxOptions), std::end(kGenerateBoxOptions), option) !=
            std::end(kGenerateBoxOptions))
            boxOf(fields, option).set(value == "1");
        else
            textFieldOf(fields, option).set(value);
    }
    loadMeridianClearance(ctx);

    if (validateInputs(ctx) != 1) return 2;
    if (generateFromFields(ctx) != kListMade) {
        ctx.seams.modal.message(std::string(kListNotMadeMessage));
        return 2;
    }
    try {
        writePointFile(ctx, request.outFile);
    } catch (const AutomationError& error) {
        err << "vantrel2: cannot write " << request.outFile << ": " << error.number() << ": " << error.description()
            << "\n";
        return 2;
    }
    return 0;
}

}  // namespace vantrel
