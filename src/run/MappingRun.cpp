#include "run/MappingRun.h"

#include "config/BusyGuard.h"
#include "config/CancelTime.h"
#include "config/FieldValues.h"
#include "config/Output.h"
#include "config/RunOrderSettings.h"
#include "config/StoreKeys.h"
#include "limits/HorizonLimits.h"
#include "observatory/Connections.h"
#include "observatory/Exposure.h"
#include "observatory/Slewing.h"
#include "platform/AutomationError.h"
#include "platform/AutomationErrors.h"
#include "platform/LineBreak.h"
#include "platform/LocalTime.h"
#include "platform/NumberText.h"
#include "points/PointLine.h"
#include "run/MapPoint.h"
#include "run/PassOrder.h"
#include "run/ResultFiles.h"
#include "run/RunJournal.h"
#include "run/StepSequence.h"
#include "run/VisitOutcome.h"
#include "state/Context.h"

#include <algorithm>
#include <exception>
#include <numeric>
#include <optional>
#include <vector>

namespace vantrel {

namespace {

constexpr int kLongestSettleSeconds = 86400;

std::string rounded2(const std::string& text) { return formatNumber(roundHalfEven(numberOrTypeMismatch(text), 2)); }

class TargetLoop {
public:
    explicit TargetLoop(Context& ctx) : ctx_(ctx), st_(ctx.state) {}
    RunOutcome run();

private:
    enum class Next { Row, EndOfRun };
    // One row of a pass: the pause, a visit when the row is still open, then
    // the status label and the cancel time.
    Next row(int rowIndex);
    // Every row in list order, or the open rows in the shortest order.
    std::vector<int> passRows();
    void waitWhilePaused();
    // Coordinates, bounds, slew, settling, the image and its mapping; the
    // row's state, done flag and journal line follow from the outcome.
    Next visit(int rowIndex);
    // A visit up to its slew's start, and from there on; with the overlap
    // the first half of the next row's visit runs while this row's image is
    // read out and solved, its output held back until its turn.
    struct Begun {
        int rowIndex = -1;
        VisitOutcome outcome;
        bool outOfBounds = false;
        bool cancelled = false;  // Stop came before the slew
        std::optional<StartedSlew> slew;
        // The row's own texts and output, kept while the other row ends.
        std::string pointAz, pointAlt, errorContext;
        std::vector<HeldOutput> output;
        // A failure no step of the visit took, raised again in its turn.
        std::exception_ptr failure;
    };
    Begun beginVisit(int rowIndex, bool behind);
    Next finishVisit(Begun& visit);
    // The next open row of the pass begun behind this one's image; true
    // when its slew now runs.
    bool beginNextVisit();
    Next resumeVisit();
    // A begun visit left when the run ends: its slew is stopped, its output dropped.
    void dropBegunVisit();
    void stopBegunSlew(const Begun& begun);
    StepSequence slewSteps(VisitOutcome& outcome);
    void readMountPosition(const StepSequence& slew, const char* get, const char* ra, const char* dec);
    void readCoordinates(const PointRow& point, VisitOutcome& outcome);
    Next settle(bool outOfBounds);
    // The flip settling time when the pier side changed with this point's slew.
    std::optional<int> flipSettleSeconds();
    Next waitToSettle(int seconds, const std::string& message);
    void markDone(int rowIndex, VisitOutcome::Kind outcome);
    Next endOfRow();
    // With [Run] stopAtSigma: after a mapped visit, whether the model file's
    // fit now knows every term well enough. Then the rows left are written to
    // the unmapped-points file and the run ends as a finished one.
    bool modelGoodEnough(int rowIndex);
    void leaveUnvisitedRows(const std::vector<int>& rows, std::size_t step);
    Next cancelled() {
        appendStatus(ctx_, "\r\nMapping cancelled.\r\n");
        return Next::EndOfRun;
    }
    RunOutcome endOfRun();
    void visitStarts(int rowIndex);
    void visitEnded(int rowIndex, const VisitOutcome& outcome);

    Context& ctx_;
    RunState& st_;
    int passNumber_ = 0;
    int pointNumber_ = 0;
    int passStep_ = 0;  // visits of this pass's rows so far, done rows included
    // The loop's own box for errors holds until the first point's coordinates.
    bool generalHandler_ = true;
    bool goodEnough_ = false;
    RunOrderSettings order_;
    // The pier side before this point's slew, watched only for a flip settling time.
    std::optional<DevicePositions::PierSide> pierSide_;
    // The pass's rows and the step in it, for the row begun behind this one.
    const std::vector<int>* passRows_ = nullptr;
    std::size_t step_ = 0;
    bool overlap_ = false;
    std::optional<Begun> begun_;
};

RunOutcome TargetLoop::run() {
    // Until the loop ends: the park and the closing that follow are not cut short.
    CancelTimeInWaits inWaits(ctx_);
    ctx_.main.statusPane.clear();
    ctx_.main.errorsPane.clear();
    appendStatus(ctx_, "Start: " + formatDateTime(ctx_.seams.clock.now()) + kCrLf);
    appendStatus(ctx_, "Cancel time is set at " + ctx_.settingsDialog.cancelTime.get() + kCrLf);
    showMessage(ctx_, "");
    st_.exposureSeconds = numberOrTypeMismatch(ctx_.main.exposure.get());
    passNumber_ = 0;
    order_ = loadRunOrder(ctx_.store);
    // The next row is chosen, and the run may end, only once a point is in the model.
    overlap_ = order_.overlap && !order_.informativeOrder && !(order_.stopAtSigma > 0);
    if (overlap_) {
        if (const std::optional<std::string> refusal = ctx_.observatory.overlapRefusal()) {
            appendStatus(ctx_, *refusal + kCrLf);
            overlap_ = false;
        }
    }
    if (order_.flipSettleSeconds > 0) pierSide_ = ctx_.observatory.positions().pierSide;
    try {
        beginUnmappedFile(ctx_);
        while (passNumber_ < st_.passes) {
            ++passNumber_;
            st_.errorContext = "Starting loop #" + std::to_string(passNumber_);
            const std::string dashes(31, '-');
            appendStatus(ctx_, dashes + kCrLf);
            appendStatus(ctx_, "Pass #" + std::to_string(passNumber_) + kCrLf);
            appendStatus(ctx_, dashes + kCrLf);
            pointNumber_ = 0;
            beginUnmappedPass(ctx_, passNumber_);
            std::vector<int> rows = passRows();
            const bool ordered = order_.shortestOrder || order_.informativeOrder;
            st_.progress.pass = passNumber_;
            st_.progress.passRow = 0;
            st_.progress.passOrder = ordered ? rows : std::vector<int>{};
            st_.progress.changed.notify();
            passRows_ = &rows;
            for (std::size_t step = 0; step < rows.size(); ++step) {
                passStep_ = static_cast<int>(step);
                step_ = step;
                if (order_.informativeOrder) {
                    bringMostInformativeForward(ctx_, rows, step);
                    st_.progress.passOrder = rows;
                }
                if (row(rows[step]) == Next::EndOfRun) return endOfRun();
                if (modelGoodEnough(rows[step])) {
                    leaveUnvisitedRows(rows, step + 1);
                    return endOfRun();
                }
            }
            st_.progress.passRow = PointTable::kRows;
            if (st_.mappedCount > 0) {
                appendStatus(ctx_, "End mapping pass " + std::to_string(passNumber_) + "." + kCrLf);
                appendStatus(ctx_, "Mapped " + formatNumber(st_.mappedCount) + " points." + kCrLf + kCrLf);
            }
        }
    } catch (const AutomationError& error) {
        dropBegunVisit();
        if (!generalHandler_) throw;
        showStandardError(ctx_, error);
        return RunOutcome::Abandoned;
    }
    return endOfRun();
}

std::vector<int> TargetLoop::passRows() {
    if (order_.shortestOrder || order_.informativeOrder) return shortestPassOrder(ctx_);
    std::vector<int> rows(PointTable::kRows);
    std::iota(rows.begin(), rows.end(), 0);
    return rows;
}

TargetLoop::Next TargetLoop::row(int rowIndex) {
    waitWhilePaused();
    st_.errorContext = "Processing position #" + std::to_string(rowIndex);
    // The row's own number, whatever the order of the visits.
    pointNumber_ = rowIndex + 1;
    if (begun_ && begun_->rowIndex == rowIndex) {
        if (resumeVisit() == Next::EndOfRun) return Next::EndOfRun;
    } else if (!ctx_.points[rowIndex].done && visit(rowIndex) == Next::EndOfRun) {
        return Next::EndOfRun;
    }
    return endOfRow();
}

void TargetLoop::waitWhilePaused() {
    if (!st_.pauseRequested) return;
    showMessage(ctx_, "Paused; click Resume button to continue.");
    const std::string dashes(36, '-');
    appendStatus(ctx_, dashes + kCrLf + "    PAUSED" + kCrLf + dashes + kCrLf);
    // Stop and closing end the wait too.
    while (st_.pauseRequested && !st_.cancelRequested && !st_.closing) ctx_.seams.events.waitForEvents();
}

TargetLoop::Next TargetLoop::visit(int rowIndex) {
    visitStarts(rowIndex);
    ctx_.main.caption.set("Pt " + std::to_string(pointNumber_) + " - Vantrel II");
    Begun begun = beginVisit(rowIndex, false);
    if (begun.cancelled) return cancelled();
    return finishVisit(begun);
}

TargetLoop::Begun TargetLoop::beginVisit(int rowIndex, bool behind) {
    PointRow& point = ctx_.points[rowIndex];
    Begun begun;
    begun.rowIndex = rowIndex;
    VisitOutcome& outcome = begun.outcome;
    appendStatus(ctx_, "Position #" + std::to_string(pointNumberOfLine(point.line)) + ": ");
    ctx_.seams.events.processEvents();
    begun.cancelled = st_.cancelRequested;
    if (begun.cancelled) return begun;

    // From here a failure of a step is the point's own, reported by that step.
    generalHandler_ = false;
    readCoordinates(point, outcome);
    // Kept beside the outcome: a point out of bounds skips the settling even
    // when a failure outweighs it in the outcome.
    begun.outOfBounds = ctx_.limits.horizonCheck && checkBounds(ctx_, st_.pointAz, st_.pointAlt);
    if (begun.outOfBounds) outcome.note(VisitOutcome::Kind::OutOfBounds);
    ctx_.seams.events.processEvents();
    begun.cancelled = st_.cancelRequested;
    if (begun.cancelled) return begun;

    const StepSequence slew = slewSteps(outcome);
    readMountPosition(slew, "objTele.GetRaDec", "dRA = objTele.dRA", "dDec = objTele.dDec");
    if (outcome.toImage()) {
        slew.step([&] {
            showMessage(ctx_, "Slewing...");
            st_.errorContext = "Slewing...";
            begun.slew = startSlew(ctx_, numberOrTypeMismatch(st_.pointAz), numberOrTypeMismatch(st_.pointAlt), behind);
        });
    }
    return begun;
}

TargetLoop::Next TargetLoop::finishVisit(Begun& begun) {
    VisitOutcome& outcome = begun.outcome;
    if (begun.slew) {
        // A slew error was shown by the slew itself.
        slewSteps(outcome).step([&] {
            if (finishSlew(ctx_, *begun.slew) == SlewEnd::Failed) outcome.fail();
        });
    }
    if (st_.cancelRequested) return cancelled();
    readMountPosition(slewSteps(outcome), "objTele.GetRaDec", "Extracting dRA", "Extracting dDec");
    if (settle(begun.outOfBounds) == Next::EndOfRun) return Next::EndOfRun;
    ctx_.seams.events.processEvents();
    if (st_.cancelRequested) return cancelled();
    if (st_.confirmMode) ctx_.seams.modal.message("Click OK to take image at this location.");

    if (outcome.toImage()) {
        st_.errorContext = "Calling mapPoint()";
        outcome = mapPoint(ctx_, pointNumber_, [this] { return overlap_ && beginNextVisit(); });
    }
    if (st_.cancelRequested) return cancelled();
    markDone(begun.rowIndex, outcome.kind);
    visitEnded(begun.rowIndex, outcome);
    return Next::Row;
}

bool TargetLoop::beginNextVisit() {
    if (!passRows_ || st_.pauseRequested || st_.cancelRequested) return false;
    const std::vector<int>& rows = *passRows_;
    std::size_t next = step_ + 1;
    while (next < rows.size() && ctx_.points[rows[next]].done) ++next;
    if (next >= rows.size()) return false;
    // This row's texts stay its own while the next one begins.
    const int pointNumber = pointNumber_;
    const std::string az = st_.pointAz, alt = st_.pointAlt, context = st_.errorContext;
    std::vector<HeldOutput> output;
    st_.heldOutput = &output;
    pointNumber_ = rows[next] + 1;
    try {
        begun_ = beginVisit(rows[next], true);
    } catch (const AutomationError&) {
        begun_ = Begun{};
        begun_->rowIndex = rows[next];
        begun_->failure = std::current_exception();
    }
    st_.heldOutput = nullptr;
    begun_->output = std::move(output);
    begun_->pointAz = st_.pointAz;
    begun_->pointAlt = st_.pointAlt;
    begun_->errorContext = st_.errorContext;
    pointNumber_ = pointNumber;
    st_.pointAz = az;
    st_.pointAlt = alt;
    st_.errorContext = context;
    return begun_->slew.has_value();
}

TargetLoop::Next TargetLoop::resumeVisit() {
    Begun begun = std::move(*begun_);
    begun_.reset();
    visitStarts(begun.rowIndex);
    ctx_.main.caption.set("Pt " + std::to_string(pointNumber_) + " - Vantrel II");
    st_.pointAz = begun.pointAz;
    st_.pointAlt = begun.pointAlt;
    writeHeldOutput(ctx_, begun.output);
    st_.errorContext = begun.errorContext;
    if (begun.failure) std::rethrow_exception(begun.failure);
    if (begun.cancelled) return cancelled();
    if (st_.cancelRequested) {
        // The error limit was reached by this row's own held failures.
        stopBegunSlew(begun);
        return cancelled();
    }
    return finishVisit(begun);
}

void TargetLoop::dropBegunVisit() {
    if (!begun_) return;
    Begun begun = std::move(*begun_);
    begun_.reset();
    stopBegunSlew(begun);
}

void TargetLoop::stopBegunSlew(const Begun& begun) {
    if (!begun.slew) return;
    try {
        present(ctx_.objects.objTele).Abort();
    } catch (const AutomationError&) {
        // The run ends either way; a mount that will not stop is the user's to see.
    }
}

void TargetLoop::readCoordinates(const PointRow& point, VisitOutcome& outcome) {
    const std::string position = std::to_string(pointNumber_);
    StepSequence([&](const AutomationError&) {
        reportFailure(ctx_, outcome, "Bad coordinates Position #" + position);
        appendStatus(ctx_, " Bad coordinates");
    }).step([&] {
        st_.errorContext = "Get Coordinates from Line";
        PointLineFields fields = parsePointLine(point.line);
        st_.pointAz = fields.azimuth;
        st_.pointAlt = fields.altitude;
        appendStatus(ctx_, "Az=" + rounded2(st_.pointAz) + "  Alt=" + rounded2(st_.pointAlt));
    });
}

StepSequence TargetLoop::slewSteps(VisitOutcome& outcome) {
    return StepSequence([this, &outcome, position = std::to_string(pointNumber_)](const AutomationError& error) {
        reportFailure(ctx_, outcome,
                      "Slew failure Position #" + position + " Details: " + kCrLf + "  ERROR #" +
                          std::to_string(error.number()) + ": " + error.description() + kCrLf +
                          "Context: " + st_.errorContext);
        appendStatus(ctx_, " Slew failure");
    });
}

// The mount's position is read before and after the slew and not used: the
// devices see the same calls as ever, and a failed read is a slew failure.
void TargetLoop::readMountPosition(const StepSequence& slew, const char* get, const char* ra, const char* dec) {
    auto tele = [&]() -> TelescopeObject& { return present(ctx_.objects.objTele); };
    slew.step([&] {
        st_.errorContext = get;
        tele().GetRaDec();
    });
    slew.step([&] {
        st_.errorContext = ra;
        tele().dRA();
    });
    slew.step([&] {
        st_.errorContext = dec;
        tele().dDec();
    });
}

bool TargetLoop::modelGoodEnough(int rowIndex) {
    if (!(order_.stopAtSigma > 0) || !ctx_.modelProbe.fitNow) return false;
    if (ctx_.points[rowIndex].state != PointState::Mapped || !ctx_.points[rowIndex].done) return false;
    const std::optional<FitSigmas> fit = ctx_.modelProbe.fitNow();
    // Three points a term before a sigma is trusted.
    if (!fit || fit->points < 3 * fit->terms || fit->largestSigma > order_.stopAtSigma) return false;
    appendStatus(ctx_, "Model good enough: every term within " + formatNumber(order_.stopAtSigma) + "\u2033 after " +
                           std::to_string(fit->points) + " points." + kCrLf);
    goodEnough_ = true;
    return true;
}

void TargetLoop::leaveUnvisitedRows(const std::vector<int>& rows, std::size_t step) {
    for (; step < rows.size(); ++step)
        if (!ctx_.points[rows[step]].done) writeUnmappedLine(ctx_, ctx_.points[rows[step]].line);
}

// A failed point and one whose north angle was off are visited again in the
// next pass; every other outcome settles the row.
void TargetLoop::markDone(int rowIndex, VisitOutcome::Kind outcome) {
    if (outcome == VisitOutcome::Kind::Failed) return;
    const std::string cell = "myPoints(" + std::to_string(rowIndex) + ", 2)";
    if (outcome == VisitOutcome::Kind::OutOfBounds) {
        st_.errorContext = "Marking out of bounds point as mapped: " + cell;
        ctx_.points[rowIndex].done = true;
    } else if (outcome != VisitOutcome::Kind::NorthAngleRejected) {
        st_.errorContext = "Marking point as mapped: " + cell;
        ctx_.points[rowIndex].done = true;
    }
}

TargetLoop::Next TargetLoop::endOfRow() {
    if (st_.mappedCount > 0)
        ctx_.main.statusLabel.set("Status: Pass #" + std::to_string(passNumber_) + ", " +
                                  formatNumber(st_.mappedCount) + " points mapped");
    cancelTimeReached(ctx_);
    if (st_.cancelRequested) return cancelled();
    return Next::Row;
}

void TargetLoop::visitStarts(int rowIndex) {
    RunProgress& progress = st_.progress;
    progress.currentRow = rowIndex;
    progress.passRow = progress.passOrder.empty() ? rowIndex : passStep_;
    if (const std::optional<SkyPlace> place = placeOfRow(ctx_.points, rowIndex)) {
        MountPlace here{{progress.lastAz, progress.lastAlt}, progress.lastDomeAz};
        if (!progress.placeKnown) here = MountPlace{*place, place->az};
        progress.movesSeconds += moveSeconds(progress.rates, here, *place);
        progress.placeKnown = true;
        progress.lastAz = here.at.az;
        progress.lastAlt = here.at.alt;
        progress.lastDomeAz = here.domeAz;
    }
    progress.changed.notify();
}

void TargetLoop::visitEnded(int rowIndex, const VisitOutcome& outcome) {
    const PointState state = pointState(outcome.kind);
    ctx_.points[rowIndex].state = state;
    // A mapped row was journaled with its CSV line.
    if (state != PointState::Mapped) journalOutcome(ctx_, passNumber_, rowIndex, state, outcome.imageNumber);
    RunProgress& progress = st_.progress;
    progress.currentRow = -1;
    progress.passRow = progress.passOrder.empty() ? rowIndex + 1 : passStep_ + 1;
    ++progress.visits;
    progress.budget.visitEnded();
    progress.lastVisitEnded = ctx_.seams.clock.now();
    ctx_.points.changed.notify();
    progress.changed.notify();
}

std::optional<int> TargetLoop::flipSettleSeconds() {
    if (order_.flipSettleSeconds <= 0) return std::nullopt;
    const std::optional<DevicePositions::PierSide> before = pierSide_;
    pierSide_ = ctx_.observatory.positions().pierSide;
    if (!before || !pierSide_ || *before == *pierSide_) return std::nullopt;
    return order_.flipSettleSeconds;
}

TargetLoop::Next TargetLoop::settle(bool outOfBounds) {
    const std::optional<int> afterFlip = flipSettleSeconds();
    if (afterFlip && !st_.pauseRequested && !outOfBounds)
        return waitToSettle(
            *afterFlip, "Waiting " + std::to_string(*afterFlip) + " seconds for mount to settle after a pier flip.");
    const std::string& text = ctx_.settingsDialog.settleTime.get();
    if (!isNumeric(text)) {
        showMessage(ctx_, "Non-numeric settling time; zero will be used.");
        return Next::Row;
    }
    if (st_.pauseRequested || outOfBounds) return Next::Row;
    double seconds = roundHalfEven(toNumber(text).value_or(0));
    if (seconds <= 0) {
        showMessage(ctx_, "Settling time invalid; zero used.");
        return Next::Row;
    }
    const int whole = static_cast<int>(std::min(seconds, double(kLongestSettleSeconds)));
    return waitToSettle(whole, "Waiting " + std::to_string(whole) + " seconds for mount to settle.");
}

TargetLoop::Next TargetLoop::waitToSettle(int whole, const std::string& message) {
    st_.errorContext = "Waiting for mount to settle.";
    st_.settleWaiting = true;
    PhaseScope settling(st_.progress.budget, TimePhase::Settle);
    showMessage(ctx_, message);
    TimerState& timer = ctx_.main.settleTimer;
    timer.interval.set(whole * 1000);
    timer.enabled.set(true);
    while (st_.settleWaiting) {
        ctx_.seams.events.waitForEvents();
        endWaitAtCancelTime(ctx_);
        if (st_.cancelRequested) {
            cancelled();
            st_.settleWaiting = false;
            timer.enabled.set(false);
            return Next::EndOfRun;
        }
    }
    return Next::Row;
}

RunOutcome TargetLoop::endOfRun() {
    dropBegunVisit();
    if (st_.outputSuppressed) return RunOutcome::Cancelled;
    st_.errorContext = "Enable command2.";
    // Under GO's busy guard GO comes back when the whole command has ended
    // (park and disconnect included), so that it cannot start a run inside this one.
    if (!st_.busy) ctx_.main.go.enabled.set(true);
    if (!st_.cancelRequested) appendStatus(ctx_, std::string("Mapping complete.") + kCrLf);
    appendStatus(ctx_, "End: " + formatDateTime(ctx_.seams.clock.now()) + kCrLf);
    showMessage(ctx_, "");
    if (st_.cancelRequested) return RunOutcome::Cancelled;
    return goodEnough_ ? RunOutcome::GoodEnough : RunOutcome::Completed;
}

}  // namespace

bool checkBounds(Context& ctx, const std::string& az, const std::string& alt) {
    RunState& st = ctx.state;
    st.errorContext = "Checking for out of bounds condition - alt lower limit.";
    const double azimuth = numberOrTypeMismatch(az);
    // The azimuth's row is looked up before the altitude is read, so that a
    // line with neither usable fails on the azimuth, as it always has.
    const std::optional<double> altitude = toNumber(alt);
    const BoundsVerdict verdict = boundsVerdict(ctx.limits, azimuth, altitude.value_or(0));
    if (!altitude) throw AutomationError(errnum::TypeMismatch, "Type mismatch");
    bool outOfBounds = verdict.belowHorizon;
    // These steps cannot fail; each still names itself, so the context left
    // for the point's later reports is the last one, as before.
    st.errorContext = "Checking for out of bounds condition - az lower limit.";
    if (verdict.belowAzimuthRange) outOfBounds = true;
    st.errorContext = "Checking for out of bounds condition - az upper limit.";
    if (verdict.beyondAzimuthRange) outOfBounds = true;
    st.errorContext = "Checking for out of bounds condition - SKIP test.";
    if (outOfBounds) appendStatus(ctx, " - SKIP");
    appendStatus(ctx, kCrLf);
    return outOfBounds;
}

void prepareRun(Context& ctx) {
    RunState& st = ctx.state;
    st.errorCount = 0;
    st.cancelRequested = false;
    imageScale(ctx);
    st.passes = std::max(1, wholeField(ctx, ctx.settingsDialog.passes, keys::myRetries));
    st.confirmMode = ctx.settingsDialog.confirmEachImage.get();
    st.mappedCount = 0;
    ctx.settings.minStars = toWhole(readResume(ctx, keys::resume::txtNumStars, "10")).value_or(10);
    ctx.settings.maxStars = toWhole(readResume(ctx, keys::resume::txtMaxStars, "200")).value_or(200);
}

namespace {

void beginProgress(Context& ctx) {
    RunProgress& progress = ctx.state.progress;
    progress.phase = RunPhase::Running;
    progress.pass = 0;
    progress.passes = ctx.state.passes;
    progress.currentRow = -1;
    progress.passRow = 0;
    progress.visits = 0;
    progress.passOrder.clear();
    progress.started = progress.lastVisitEnded = ctx.seams.clock.now();
    // The moves are estimated from where the devices are now.
    progress.rates = ctx.observatory.motionRates();
    progress.rates.waitForDome = ctx.settings.waitForDome;
    progress.movesSeconds = 0;
    progress.budget.start([&ctx] {
        return ctx.observatory.observatorySeconds().value_or(
            std::chrono::duration<double>(ctx.seams.clock.now().time_since_epoch()).count());
    });
    const DevicePositions now = ctx.observatory.positions();
    progress.placeKnown = now.mount.has_value();
    if (now.mount) {
        progress.lastAz = now.mount->az;
        progress.lastAlt = now.mount->alt;
        progress.lastDomeAz = now.domeAz.value_or(now.mount->az);
    }
    // Rows still open are visited again; what earlier runs settled stays shown.
    for (int row = 0; row < PointTable::kRows; ++row) {
        PointRow& point = ctx.points[row];
        if (!point.done) point.state = PointState::Waiting;
    }
    ctx.points.changed.notify();
    progress.changed.notify();
}

void endProgress(Context& ctx, RunPhase phase) {
    RunProgress& progress = ctx.state.progress;
    progress.phase = phase;
    progress.currentRow = -1;
    progress.ended = ctx.seams.clock.now();
    progress.budget.stop();
    progress.changed.notify();
}

}  // namespace

RunOutcome runTargetLoop(Context& ctx) {
    beginProgress(ctx);
    beginJournalRun(ctx);
    try {
        const RunOutcome outcome = TargetLoop(ctx).run();
        ctx.state.progress.budget.stop();
        journalTimeBudget(ctx, ctx.state.progress.budget.totals());
        bool open = false;
        for (int row = 0; row < PointTable::kRows && !open; ++row) open = !ctx.points[row].done;
        // A model good enough ends the list's run for good, rows left open.
        if (!open || outcome == RunOutcome::GoodEnough) finishJournal(ctx);
        endProgress(ctx, outcome == RunOutcome::Completed || outcome == RunOutcome::GoodEnough ? RunPhase::Completed
                         : outcome == RunOutcome::Cancelled                                    ? RunPhase::Cancelled
                                                                                               : RunPhase::Abandoned);
        return outcome;
    } catch (...) {
        endProgress(ctx, RunPhase::Abandoned);
        throw;
    }
}

RunOutcome performRun(Context& ctx) {
    ctx.state.cancelRequested = false;
    prepareRun(ctx);
    createObjects(ctx);
    // A failed connection has shown its box; the run goes on as it always has.
    connectObjects(ctx);
    RunOutcome outcome;
    try {
        ctx.state.errorContext = "Starting target loop.";
        outcome = runTargetLoop(ctx);
        if (ctx.settings.parkWhenDone) {
            // The Stop or the cancel time that ended the loop must not end
            // the park too (a synchronous park over INDI ends at Stop, so it
            // was aborted at once); a Stop pressed during the park still does.
            ctx.state.cancelRequested = false;
            TelescopeObject& tele = present(ctx.objects.objTele);
            tele.Asynchronous(0);
            tele.Park();
        }
    } catch (const AutomationError& error) {
        showStandardError(ctx, error);
        return RunOutcome::Abandoned;
    }
    disconnectObjects(ctx);
    releaseObjects(ctx);
    return outcome;
}

RunOutcome goClicked(Context& ctx) {
    if (!ctx.limits.limitsSet) {
        showMessage(ctx, "Setting your limits, if any.");
        setLimits(ctx);
    }
    showMessage(ctx, "Starting mapping run.");
    BusyGuard busy(ctx);
    return performRun(ctx);
}

}  // namespace vantrel
