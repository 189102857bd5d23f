#include "solve/AstrometrySolver.h"

#include "platform/AutomationError.h"
#include "platform/AutomationErrors.h"
#include "platform/ChildProcess.h"
#include "platform/SleepingPump.h"

#include <optional>

namespace vantrel {

namespace {

[[noreturn]] void stopped(const std::string& imagePath) {
    throw AutomationError(errnum::NoSolution, "The plate solve of " + imagePath + " was stopped.");
}

// One run of solve-field around `hint` (none: blind). Nothing when it ended
// without a solution, with its exit code in `exitCode`; every other failure
// throws.
std::optional<SolveFieldResult> search(const AstrometryRequest& request,
                                       const std::optional<std::pair<double, double>>& hint, double radius,
                                       EventPump& events, const std::function<bool()>& stopRequested, int& exitCode) {
    TempFolder folder("vantrel-solve-");
    SolveFieldRequest arguments{request.imagePath,       folder.path(), request.scale, hint, radius,
                                request.timeLimitSeconds};
    ChildRequest child{kSolveFieldProgram, solveFieldArguments(arguments), folder.path(), folder.path() + "/output.txt",
                       std::chrono::seconds(request.timeLimitSeconds)};
    const ChildResult ran = runChild(child, events, stopRequested);
    switch (ran.ending) {
        case ChildEnding::NotFound:
            throw AutomationError(errnum::SolverMissing,
                                  "solve-field was not found on the PATH. Install astrometry.net and its index files: "
                                  "apt-get install astrometry.net astrometry-data-tycho2-10-19-littleendian");
        case ChildEnding::NotStarted:
            throw AutomationError(errnum::PathFileAccess, "Path/File access error: solve-field could not be started.");
        case ChildEnding::TimedOut:
            throw AutomationError(errnum::NoSolution, "No solution within " + std::to_string(request.timeLimitSeconds) +
                                                          " seconds for " + request.imagePath + ".");
        case ChildEnding::Stopped:
            stopped(request.imagePath);
        case ChildEnding::Signalled:
        case ChildEnding::Exited:
            break;
    }
    exitCode = ran.exitCode;
    return readSolveFieldResult(folder.path());
}

}  // namespace

SolveFieldResult solveWithAstrometry(const AstrometryRequest& request, EventPump& events,
                                     const std::function<bool()>& stopRequested) {
    int exitCode = 0;
    if (std::optional<SolveFieldResult> result =
            search(request, request.raDecHint, kHintRadiusDeg, events, stopRequested, exitCode))
        return *result;
    // A mount further off than the first search reaches: once more, as wide
    // as the offsets seen so far call for, or blind. A search cut short by the
    // time limit threw above: a wider one would only take longer.
    const std::optional<double>& wide = request.retryRadiusDeg;
    if (request.raDecHint && wide && (*wide <= 0 || *wide > kHintRadiusDeg)) {
        if (stopRequested && stopRequested()) stopped(request.imagePath);
        const bool blind = *wide <= 0;
        if (std::optional<SolveFieldResult> result = search(request, blind ? std::nullopt : request.raDecHint,
                                                            blind ? 0 : *wide, events, stopRequested, exitCode))
            return *result;
    }
    throw AutomationError(errnum::NoSolution, "No astrometric solution for " + request.imagePath +
                                                  " (solve-field exit " + std::to_string(exitCode) + ").");
}

SolveFieldResult solveWithAstrometry(const AstrometryRequest& request, EventPump* events,
                                     const std::function<bool()>& stopRequested) {
    SleepingPump sleeping;
    return solveWithAstrometry(request, events ? *events : sleeping, stopRequested);
}

}  // namespace vantrel
