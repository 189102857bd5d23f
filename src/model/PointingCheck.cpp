#include "model/PointingCheck.h"

#include "config/BusyGuard.h"
#include "config/Output.h"
#include "devices/ObjectFactory.h"
#include "limits/HorizonExport.h"
#include "model/CheckPositions.h"
#include "model/ModelFile.h"
#include "model/SuggestCommands.h"
#include "observatory/Connections.h"
#include "observatory/Exposure.h"
#include "observatory/Slewing.h"
#include "platform/AutomationError.h"
#include "platform/AutomationErrors.h"
#include "platform/CommaFields.h"
#include "platform/FileSystem.h"
#include "platform/LineBreak.h"
#include "platform/NumberText.h"
#include "run/MapPoint.h"
#include "run/SinglePoint.h"
#include "state/Context.h"

#include <erfa.h>
#include <erfam.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <filesystem>

namespace vantrel {

namespace {

constexpr const char* kFilePrefix = "pointing-check-";

std::string oneDecimal(double value) {
    char text[32];
    std::snprintf(text, sizeof text, "%.1f", value);
    return text;
}

std::string arcsec(double value) { return oneDecimal(value) + "\u2033"; }

std::string fixed(double value, int decimals) {
    char text[48];
    std::snprintf(text, sizeof text, "%.*f", decimals, value);
    return text;
}

// "pointing-check-20261216-203000.csv", in UTC.
std::string checkFileName(std::chrono::system_clock::time_point when) {
    const std::time_t seconds = std::chrono::system_clock::to_time_t(when);
    std::tm utc{};
    gmtime_r(&seconds, &utc);
    char name[64];
    std::strftime(name, sizeof name, "%Y%m%d-%H%M%S", &utc);
    return std::string(kFilePrefix) + name + ".csv";
}

std::string fileLine(const CheckedPoint& p) {
    return p.utc + "," + fixed(p.targetRaHours, 7) + "," + fixed(p.targetDecDeg, 6) + "," + fixed(p.solvedRaHours, 7) +
           "," + fixed(p.solvedDecDeg, 6) + "," + fixed(p.errorArcsec, 2) + "," + formatNumber(p.azDeg) + "," +
           formatNumber(p.altDeg) + "," + p.image + kCrLf;
}

// The model's own points (where the file tells their azimuth and altitude),
// its site and mount kind: the check looks elsewhere.
model::SuggestRequest checkRequest(const Context& ctx, int count, std::vector<model::SkySpot>& recorded) {
    model::SuggestRequest request;
    request.count = count;
    takePointListAltitudes(ctx, request);
    const std::optional<std::string> text = fs::readFile(ctx.pointing.folder() + "/model.csv");
    if (!text) return request;
    bool siteTaken = false;
    for (const model::ModelRecord& r : model::readModelText(*text).records) {
        if (r.hasAzAlt) recorded.push_back({r.point.mountAzDeg, r.point.mountAltDeg});
        if (r.hasSite && !siteTaken) request.latitudeDeg = r.point.latitudeDeg, siteTaken = true;
        if (!r.point.pierSide.empty()) request.german = true;
    }
    return request;
}

// Where the target was in the mount's own coordinates of date: the mount
// reports where it stands; the target is off from that by what the
// correction added (nothing without a model in use), which tracking keeps.
void placeTarget(CheckedPoint& p, const ImagePointing& measured, MountTarget commanded, double latitudeDeg) {
    double targetHa = 0, targetDec = 0, mountHa = 0, mountDec = 0;
    const double phi = latitudeDeg * ERFA_DD2R;
    eraAe2hd(p.azDeg * ERFA_DD2R, p.altDeg * ERFA_DD2R, phi, &targetHa, &targetDec);
    eraAe2hd(commanded.azDeg * ERFA_DD2R, commanded.altDeg * ERFA_DD2R, phi, &mountHa, &mountDec);
    const double ra = measured.mountRaHours * 15 * ERFA_DD2R - eraAnpm(targetHa - mountHa);
    p.targetRaHours = eraAnp(ra) * ERFA_DR2D / 15;
    p.targetDecDeg = measured.mountDecDeg + (targetDec - mountDec) * ERFA_DR2D;
    p.solvedRaHours = measured.solvedRaHours;
    p.solvedDecDeg = measured.solvedDecDeg;
    p.errorArcsec = eraSeps(p.targetRaHours * 15 * ERFA_DD2R, p.targetDecDeg * ERFA_DD2R,
                            p.solvedRaHours * 15 * ERFA_DD2R, p.solvedDecDeg * ERFA_DD2R) *
                    ERFA_DR2AS;
    p.utc = measured.utc;
    p.image = measured.imagePath;
}

// Waits the settling time of the settings dialog; false when Stop came.
bool settle(Context& ctx) {
    const std::optional<double> seconds = toNumber(ctx.settingsDialog.settleTime.get());
    if (!seconds || *seconds <= 0) return true;
    const auto until = ctx.seams.clock.now() + std::chrono::milliseconds(static_cast<long long>(*seconds * 1000));
    while (ctx.seams.clock.now() < until) {
        if (ctx.state.cancelRequested) return false;
        ctx.seams.events.waitForEvents();
    }
    return !ctx.state.cancelRequested;
}

// Exposes and solves at the position the mount stands at. None when the
// image or its solve failed (reported) or Stop came.
std::optional<ImagePointing> exposeAndSolve(Context& ctx) {
    RunState& state = ctx.state;
    std::string& step = state.errorContext;
    step = "Taking the check's image.";
    const ExposureEnd exposure = exposeImage(ctx, binFactor(ctx), numberOrTypeMismatch(ctx.main.exposure.get()));
    if (exposure == ExposureEnd::Failed || state.cancelRequested) return std::nullopt;
    step = "Solving the check's image.";
    std::unique_ptr<ImageObject> image = ctx.observatory.createImage(progids::Image);
    image->AttachToActive();
    const double scale = imageScale(ctx);
    if (!(scale > 0)) return std::nullopt;
    image->ScaleInArcsecondsPerPixel(scale);
    image->Save();
    image->InsertWCS(true);
    step = "Measuring the check's image.";
    return present(ctx.objects.objTheSky).MeasureImage();
}

CheckResult couldNotRun(Context& ctx, std::string why, std::vector<CheckedPoint> points = {}, std::string file = {}) {
    CheckResult result;
    result.summary = std::move(why);
    result.points = std::move(points);
    result.file = std::move(file);
    appendStatus(ctx, result.summary + kCrLf);
    return result;
}

}  // namespace

CheckFigures checkFigures(std::vector<double> errors) {
    std::sort(errors.begin(), errors.end());
    const std::size_t n = errors.size();
    CheckFigures f;
    f.median = n % 2 ? errors[n / 2] : (errors[n / 2 - 1] + errors[n / 2]) / 2;
    const auto rank = static_cast<std::size_t>(std::ceil(0.95 * static_cast<double>(n)));
    f.percentile95 = errors[std::max<std::size_t>(rank, 1) - 1];
    f.largest = errors.back();
    return f;
}

CheckResult judgeCheck(std::vector<CheckedPoint> points, std::optional<double> modelRms) {
    CheckResult result;
    result.points = std::move(points);
    if (result.points.size() < static_cast<std::size_t>(kFewestCheckPoints)) {
        result.summary = "Pointing check: " + std::to_string(result.points.size()) +
                         " points measured, too few for a verdict (at least " + std::to_string(kFewestCheckPoints) +
                         ").";
        return result;
    }
    std::vector<double> errors;
    for (const CheckedPoint& p : result.points) errors.push_back(p.errorArcsec);
    const CheckFigures f = checkFigures(errors);
    std::string figures = "Pointing check: median " + arcsec(f.median) + ", 95 % " + arcsec(f.percentile95) +
                          ", largest " + arcsec(f.largest) + " over " + std::to_string(result.points.size()) +
                          " points";
    if (!modelRms) {
        result.verdict = CheckVerdict::NoModelInUse;
        result.summary = figures + ".\nNo pointing model in use.";
        return result;
    }
    figures += "; model RMS " + arcsec(*modelRms) + ".";
    const bool medianOver = f.median > kMedianRmsFactor * *modelRms;
    const bool spreadOver = f.percentile95 > kPercentile95RmsFactor * *modelRms;
    result.verdict = medianOver || spreadOver ? CheckVerdict::Failed : CheckVerdict::Passed;
    std::string verdict = "Pointing check passed.";
    if (medianOver && spreadOver)
        verdict = "Pointing check failed: the median is over 1.5 \u00d7 the model RMS (" +
                  arcsec(kMedianRmsFactor * *modelRms) + ") and 95 % over 3 \u00d7 (" +
                  arcsec(kPercentile95RmsFactor * *modelRms) + ").";
    else if (medianOver)
        verdict = "Pointing check failed: the median is over 1.5 \u00d7 the model RMS (" +
                  arcsec(kMedianRmsFactor * *modelRms) + ").";
    else if (spreadOver)
        verdict = "Pointing check failed: 95 % is over 3 \u00d7 the model RMS (" +
                  arcsec(kPercentile95RmsFactor * *modelRms) + ").";
    result.summary = figures + "\n" + verdict;
    return result;
}

int checkExitStatus(CheckVerdict verdict) {
    switch (verdict) {
        case CheckVerdict::Passed:
            return 0;
        case CheckVerdict::Failed:
        case CheckVerdict::NoModelInUse:
            return 1;
        case CheckVerdict::CouldNotRun:
            break;
    }
    return 2;
}

CheckResult checkPointing(Context& ctx, int count) {
    BusyGuard busy(ctx);
    if (count < kFewestCheckPoints || count > kMostCheckPoints)
        return couldNotRun(ctx, "A pointing check takes from " + std::to_string(kFewestCheckPoints) + " to " +
                                    std::to_string(kMostCheckPoints) + " points, not " + std::to_string(count) + ".");
    if (!ensureLimitsSet(ctx)) return couldNotRun(ctx, "Pointing check: the horizon limits could not be set.");
    const std::optional<ModelInUseFigures> inUse = ctx.pointing.inUse ? ctx.pointing.inUse() : std::nullopt;
    std::vector<model::SkySpot> recorded;
    model::SuggestRequest request = checkRequest(ctx, count, recorded);
    // A target is placed at the latitude its correction was made for.
    if (inUse) request.latitudeDeg = inUse->latitudeDeg;
    const std::vector<model::SuggestedPoint> positions = model::checkPositions(recorded, ctx.limits, request);
    if (positions.size() < static_cast<std::size_t>(kFewestCheckPoints))
        return couldNotRun(ctx,
                           "Pointing check: the horizon and azimuth limits leave too little sky between "
                           "altitudes " +
                               formatNumber(request.lowAltitude) + " and " + formatNumber(request.highAltitude) + ".");

    const std::string folder = ctx.pointing.folder();
    const std::string file = folder + "/" + checkFileName(ctx.seams.clock.now());
    try {
        if (std::string why = fs::createFolders(folder); !why.empty())
            throw AutomationError(errnum::PathNotFound, "Cannot create the folder " + folder + ": " + why);
        fs::appendText(file, std::string(kCheckFileHeader) + kCrLf);
    } catch (const AutomationError& error) {
        return couldNotRun(ctx, "Pointing check: cannot write " + file + ": " + error.description());
    }

    if (!openObservatory(ctx)) return couldNotRun(ctx, "Pointing check: the observatory could not be connected.");
    const int total = static_cast<int>(positions.size());
    appendStatus(ctx, "Pointing check of " + std::to_string(total) + " points, results in " + file + kCrLf);
    std::vector<CheckedPoint> points;
    bool stopped = false;
    for (int i = 0; i < total && !stopped; ++i) {
        CheckedPoint p;
        p.azDeg = positions[static_cast<std::size_t>(i)].azimuthDeg;
        p.altDeg = positions[static_cast<std::size_t>(i)].altitudeDeg;
        const std::string head = "Check " + std::to_string(i + 1) + " of " + std::to_string(total) + ": az " +
                                 formatNumber(p.azDeg) + " alt " + formatNumber(p.altDeg) + ": ";
        try {
            const MountTarget commanded = ctx.pointing.mountTargetFor ? ctx.pointing.mountTargetFor({p.azDeg, p.altDeg})
                                                                      : MountTarget{p.azDeg, p.altDeg};
            const SlewEnd slew = slewTo(ctx, p.azDeg, p.altDeg);
            if (ctx.state.cancelRequested || !settle(ctx)) {
                stopped = true;
                break;
            }
            if (slew == SlewEnd::Failed) {
                appendStatus(ctx, head + "not measured, the slew failed" + kCrLf);
                continue;
            }
            const std::optional<ImagePointing> measured = exposeAndSolve(ctx);
            if (ctx.state.cancelRequested) {
                stopped = true;
                break;
            }
            if (!measured) {
                appendStatus(ctx, head + "not measured, no image" + kCrLf);
                continue;
            }
            placeTarget(p, *measured, commanded, request.latitudeDeg);
        } catch (const AutomationError& error) {
            if (ctx.state.cancelRequested) {
                stopped = true;
                break;
            }
            appendStatus(ctx,
                         head + "not measured: " + error.description() + " (" + ctx.state.errorContext + ")" + kCrLf);
            continue;
        }
        try {
            fs::appendText(file, fileLine(p));
        } catch (const AutomationError& error) {
            reportError(ctx, "Pointing check: cannot write " + file + ": " + error.description());
        }
        points.push_back(p);
        appendStatus(ctx, head + arcsec(p.errorArcsec) + " off" + kCrLf);
    }
    try {
        disconnectObjects(ctx);
    } catch (const AutomationError&) {
        // Closing after the check: its figures stand.
    }
    releaseObjects(ctx);
    if (stopped) {
        const std::string why = "Pointing check stopped after " + std::to_string(points.size()) + " of " +
                                std::to_string(total) + " points.";
        return couldNotRun(ctx, why, std::move(points), file);
    }
    CheckResult result = judgeCheck(std::move(points), inUse ? std::optional<double>(inUse->rmsArcsec) : std::nullopt);
    result.file = file;
    for (std::string_view line : model::textLines(result.summary)) appendStatus(ctx, std::string(line) + kCrLf);
    return result;
}

std::optional<CheckResult> readLastCheck(const std::string& folder, std::optional<double> modelRms) {
    std::error_code ec;
    std::string newest;
    for (const auto& entry : std::filesystem::directory_iterator(folder, ec)) {
        const std::string name = entry.path().filename().string();
        if (name.rfind(kFilePrefix, 0) == 0 && name.size() > 4 && name.substr(name.size() - 4) == ".csv" &&
            name > newest)
            newest = name;
    }
    if (newest.empty()) return std::nullopt;
    const std::string path = folder + "/" + newest;
    const std::optional<std::string> text = fs::readFile(path);
    if (!text) return std::nullopt;
    std::vector<CheckedPoint> points;
    for (std::string_view line : model::textLines(*text)) {
        const std::vector<std::string_view> f = splitCommas(line);
        if (f.size() < 9 || f[0] == "utc") continue;
        CheckedPoint p;
        p.utc = std::string(f[0]);
        const std::optional<double> values[] = {toNumber(f[1]), toNumber(f[2]), toNumber(f[3]), toNumber(f[4]),
                                                toNumber(f[5]), toNumber(f[6]), toNumber(f[7])};
        if (!std::all_of(std::begin(values), std::end(values), [](const auto& v) { return v.has_value(); })) continue;
        p.targetRaHours = *values[0], p.targetDecDeg = *values[1], p.solvedRaHours = *values[2];
        p.solvedDecDeg = *values[3], p.errorArcsec = *values[4], p.azDeg = *values[5], p.altDeg = *values[6];
        // The image is the last field: a path may hold commas.
        const std::size_t imageAt = static_cast<std::size_t>(f[8].data() - line.data());
        p.image = std::string(line.substr(imageAt));
        points.push_back(p);
    }
    CheckResult result = judgeCheck(std::move(points), modelRms);
    result.file = path;
    return result;
}

}  // namespace vantrel
