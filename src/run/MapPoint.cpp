#include "run/MapPoint.h"

#include "config/Output.h"
#include "devices/ObjectFactory.h"
#include "observatory/Exposure.h"
#include "platform/AutomationError.h"
#include "platform/AutomationErrors.h"
#include "platform/LineBreak.h"
#include "platform/NumberText.h"
#include "points/PointLine.h"
#include "run/ResultFiles.h"
#include "run/RunJournal.h"
#include "run/StepSequence.h"
#include "state/Context.h"

#include <optional>
#include <vector>

namespace vantrel {

namespace {

std::string details(const Context& ctx, const AutomationError& error) {
    return std::string(kCrLf) + "Error occurred" + ctx.state.errorContext + kCrLf + "Details: " + kCrLf + "  ERROR #" +
           std::to_string(error.number()) + ": " + error.description();
}

std::string rounded(double value, int decimals) { return formatNumber(roundHalfEven(value, decimals)); }

}  // namespace

int binFactor(const Context& ctx) {
    const std::string& bin = ctx.main.binMode.text.get();
    if (bin == "1x1") return 1;
    if (bin == "3x3") return 3;
    return 2;
}

bool northAngleAccepted(double n, double expected, double tolerance) {
    const double low = expected - tolerance / 2;
    const double high = expected + tolerance / 2;
    if (low < 0) return n > low + 360 || n < high;
    if (high > 360) return n > low || n < high - 360;
    return !(n < low || n > high || n == -1000);
}

namespace {

// What the solved image told: read by the checks and written to the CSV file.
struct ImageMeasures {
    std::string northAngle;  // as shown, or "unavailable"; empty when not measured
    std::vector<double> center;
    long starCount = 0;
    bool enoughStars = false;
    bool tooManyStars = false;
    bool northAngleOff = false;  // measured outside the accepted window

    // A centre never measured fails where it is used, as a missing element.
    double centerAt(std::size_t i) const {
        if (center.size() <= i) throw AutomationError(errnum::SubscriptOutOfRange, "Subscript out of range");
        return center[i];
    }
};

// Exposes the image and reads its number. Nothing when the point ends here:
// the image could not be taken (reported), or Stop came meanwhile. A failed
// exposure or number read fails the visit, and the image number is read and
// shown all the same.
std::optional<std::string> takeImage(Context& ctx, const std::string& position, VisitOutcome& outcome,
                                     const ShutterClosed& shutterClosed) {
    RunState& state = ctx.state;
    std::string& step = state.errorContext;
    try {
        step = "Mapping a point.";
        const int bin = binFactor(ctx);
        state.exposureSeconds = numberOrTypeMismatch(ctx.main.exposure.get());
        if (exposeImage(ctx, bin, state.exposureSeconds, shutterClosed) == ExposureEnd::Failed) outcome.fail();
    } catch (const AutomationError& error) {
        reportFailure(ctx, outcome,
                      "Error taking picture Position #" + position +
                          "-Check that camera server settings allow remote connections." + details(ctx, error));
        appendStatus(ctx, " Take Image failure");
        return std::nullopt;
    }
    ctx.seams.events.processEvents();
    if (state.cancelRequested) {
        appendStatus(ctx, "\r\nMapping cancelled.\r\n");
        return std::nullopt;
    }
    step = "Getting image number.";
    const std::optional<std::string> read = imageNumber(ctx);
    if (!read) outcome.fail();
    std::string imgNumber = read.value_or("");
    outcome.imageNumber = imgNumber;
    step = "Done getting image number:" + imgNumber;
    appendStatus(ctx, "  Img #" + imgNumber + ":");
    return imgNumber;
}

// Solves the image and measures its north angle, centre and stars. Each
// failed step is reported and fails the visit; the steps of its group still
// run, and the later groups are passed by. A solve behind the next point's
// slew is that slew's time.
ImageMeasures solveAndMeasure(Context& ctx, const std::string& position, VisitOutcome& outcome, bool slewBehind) {
    std::string& step = ctx.state.errorContext;
    const RunSettings& settings = ctx.settings;
    PhaseScope solving(ctx.state.progress.budget, slewBehind ? TimePhase::Slew : TimePhase::Solve);
    const StepSequence solve([&](const AutomationError& error) {
        if (error.number() == errnum::NoSolution) {
            reportFailure(ctx, outcome,
                          "Could not insert WCS for Position #" + position + kCrLf +
                              "Unable to generate an astrometric solution. May be insufficient stars or a "
                              "similar problem with the image.");
            appendStatus(ctx, " InsertWCS failure");
        } else {
            reportFailure(ctx, outcome, "Could not insert WCS for Position #" + position + details(ctx, error));
            appendStatus(ctx, " InsertWCS failure.");
        }
    });
    std::unique_ptr<ImageObject> objImage;
    auto image = [&]() -> ImageObject& { return present(objImage); };
    ImageMeasures measures;

    step = "Regular camera mode.";
    if (!outcome.failed()) {
        double scale = 0;
        solve.step([&] {
            // The first context is overwritten at once; the old code did the same.
            step = "Inserting WCS";
            step = " while creating CCDSoft image object.";
            objImage = ctx.observatory.createImage(progids::Image);
        });
        solve.step([&] {
            step = " while attaching to image.";
            image().AttachToActive();
        });
        solve.step([&] { scale = imageScale(ctx); });
        solve.step([&] {
            step = " while setting image scale to " + formatNumber(scale);
            image().ScaleInArcsecondsPerPixel(scale);
        });
        solve.step([&] {
            step = " while inserting WCS.";
            image().Save();
        });
        solve.step([&] { image().InsertWCS(true); });
        solve.step([&] { appendStatus(ctx, kCrLf); });

        if (!outcome.failed()) {
            if (settings.checkNorthAngle) {
                std::optional<double> angle;
                step = " while calculating North angle.";
                measures.northAngle = "unavailable";
                try {
                    angle = image().NorthAngle();
                    measures.northAngle = formatNumber(*angle);
                } catch (const AutomationError&) {
                    // The display below reports an angle that could not be read.
                }
                solve.step([&] {
                    if (!angle) throw AutomationError(errnum::TypeMismatch, "Type mismatch");
                    appendStatus(ctx, "    North angle=" + rounded(*angle, 2) + kCrLf);
                });
                if (angle)
                    measures.northAngleOff = !northAngleAccepted(*angle, settings.northAngle, settings.northAngleLimit);
            }
        }
        if (!outcome.failed()) {
            solve.step([&] {
                step = " while calculating RA/Dec of image center.";
                measures.center = image().XYToRADec(256, 256);
            });
            solve.step([&] {
                appendStatus(ctx, "    Img ctr: RA=" + rounded(measures.centerAt(0), 4) +
                                      " Dec=" + rounded(measures.centerAt(1), 4) + kCrLf);
            });
        }
        if (!outcome.failed()) {
            solve.step([&] { measures.starCount = static_cast<long>(image().WCSArray(0).size()); });
            solve.step([&] { appendStatus(ctx, "    " + std::to_string(measures.starCount) + " stars" + kCrLf); });
            if (settings.checkMinStars) {
                step = " while accessing WCS array.";
                measures.enoughStars = measures.starCount >= settings.minStars;
                ctx.seams.events.processEvents();
            } else {
                measures.enoughStars = true;
            }
            if (measures.enoughStars && settings.checkMaxStars) {
                step = " while accessing WCS array 2.";
                measures.tooManyStars = measures.starCount > settings.maxStars;
                ctx.seams.events.processEvents();
            } else {
                measures.tooManyStars = false;
            }
        }
    }
    return measures;
}

// Maps the point when the image passed its checks, and records the outcome
// in the status pane and in the CSV or unmapped-points file. Each failed step
// is reported and fails the visit, and the steps after it still run.
void recordOutcome(Context& ctx, int pointNumber, std::string imgNumber, const ImageMeasures& measures,
                   VisitOutcome& outcome) {
    RunState& state = ctx.state;
    std::string& step = state.errorContext;
    const RunSettings& settings = ctx.settings;
    const std::string position = std::to_string(pointNumber);
    const StepSequence map([&](const AutomationError& error) {
        reportFailure(ctx, outcome, "Mapping failure Position #" + position + details(ctx, error));
        appendStatus(ctx, " Mapping failure");
    });
    // A point without a row (Map Cur) is recorded as a point line made from
    // the telescope's position, with number 0.
    auto pointLine = [&]() -> std::string {
        if (pointNumber > 0) return ctx.points[pointNumber - 1].line;
        return formatPointLine(0, toNumber(state.pointAz).value_or(0), toNumber(state.pointAlt).value_or(0));
    };
    auto recordUnmapped = [&] {
        step = " while writing unmapped points log. myCounter=" + position;
        writeUnmappedLine(ctx, pointLine());
    };
    // A mapped row is journaled just before its CSV line is written and forced
    // to disk after it, so that a run stopped or killed before the row's end
    // does not map it again on resuming. A kill between the two writes leaves
    // the journal ahead; resuming checks the CSV file for the row's line.
    bool journaled = false;
    auto journalMapped = [&](bool toDisk) {
        if (journaled || pointNumber <= 0) return;
        journaled = true;
        journalOutcome(ctx, state.progress.pass, pointNumber - 1, PointState::Mapped, imgNumber, toDisk);
    };
    auto recordCsv = [&](bool mapped) {
        CsvRecord record{pointNumberOfLine(pointLine()),
                         state.pointAlt,
                         state.pointAz,
                         imgNumber,
                         measures.starCount,
                         settings.checkNorthAngle ? measures.northAngle : "",
                         measures.centerAt(0),
                         measures.centerAt(1),
                         mapped};
        if (mapped)
            writeCsvLine(ctx, record, [&] { journalMapped(false); });
        else
            writeCsvLine(ctx, record);
    };

    ctx.seams.events.processEvents();
    step = " while mapping.";
    if (outcome.failed()) {
        map.step([&] { appendStatus(ctx, "  ERROR - not mapped"); });
        map.step(recordUnmapped);
    } else {
        bool okToMap = true;
        if (measures.northAngleOff) {
            outcome.note(VisitOutcome::Kind::NorthAngleRejected);
            map.step([&] { appendStatus(ctx, "  NORTH ANGLE ERROR - not mapped\r\n"); });
            okToMap = false;
        }
        if (!measures.enoughStars) {
            map.step([&] { appendStatus(ctx, "  TOO FEW STARS - not mapped\r\n"); });
            okToMap = false;
        }
        if (measures.tooManyStars) {
            map.step([&] { appendStatus(ctx, "  TOO MANY STARS - not mapped\r\n"); });
            okToMap = false;
        }
        if (!measures.enoughStars || measures.tooManyStars) outcome.note(VisitOutcome::Kind::StarsRejected);
        if (!okToMap) {
            map.step(recordUnmapped);
        } else {
            map.step([&] {
                step += "(objTele.GetRaDec)";
                present(ctx.objects.objTele).GetRaDec();
            });
            map.step([&] {
                showMessage(ctx, "Mapping...");
                step = " while mapping. (objTheSky.AutoMap)";
                present(ctx.objects.objTheSky).AutoMap();
            });
            map.step([&] {
                step = "Call to imageNumber()";
                const std::optional<std::string> read = imageNumber(ctx);
                if (!read) outcome.fail();
                imgNumber = read.value_or("");
            });
            if (!outcome.failed()) {
                map.step([&] {
                    state.mappedCount += 1;
                    appendStatus(ctx, " OK - mapped point #" + formatNumber(state.mappedCount));
                });
                map.step([&] {
                    step = " while writing mapping result to file. myCounter=" + position;
                    recordCsv(true);
                });
                if (journaled)
                    syncJournal(ctx);
                else
                    journalMapped(true);
            } else {
                map.step([&] { appendStatus(ctx, "  MAP ERROR - could not map"); });
                map.step([&] {
                    step = " while writing mapping error to file. myCounter=" + position;
                    recordCsv(false);
                });
            }
        }
    }
    appendStatus(ctx, kCrLf);
}

}  // namespace

VisitOutcome mapPoint(Context& ctx, int pointNumber, const ShutterClosed& shutterClosed) {
    const std::string position = std::to_string(pointNumber);
    VisitOutcome outcome;
    bool slewBehind = false;
    const std::optional<std::string> imgNumber = takeImage(ctx, position, outcome, [&] {
        slewBehind = shutterClosed && shutterClosed();
        return slewBehind;
    });
    if (!imgNumber) return outcome;
    std::optional<PhaseScope> behind;
    if (slewBehind) behind.emplace(ctx.state.progress.budget, TimePhase::Slew);
    const ImageMeasures measures = solveAndMeasure(ctx, position, outcome, slewBehind);
    recordOutcome(ctx, pointNumber, *imgNumber, measures, outcome);
    return outcome;
}

}  // namespace vantrel
