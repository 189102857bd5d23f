#include "model/SuggestCommands.h"

#include "config/Output.h"
#include "config/SaveDialog.h"
#include "limits/HorizonExport.h"
#include "model/LiveModel.h"
#include "model/ModelWindowCommands.h"
#include "model/Prediction.h"
#include "platform/NumberText.h"
#include "platform/StoreNames.h"
#include "points/PointFile.h"
#include "points/PointListDialogCommands.h"
#include "state/Context.h"

namespace vantrel {

model::SuggestRequest suggestRequestFor(const Context& ctx, const model::ModelAnalysis& analysis, int count) {
    model::SuggestRequest request;
    request.count = count;
    const std::vector<model::ModelRecord>& records = analysis.contents.records;
    if (!records.empty()) request.latitudeDeg = records.front().point.latitudeDeg;
    std::vector<ModelPoint> points;
    points.reserve(records.size());
    for (const model::ModelRecord& r : records) points.push_back(r.point);
    request.german = model::germanMount(points);
    takePointListAltitudes(ctx, request);
    return request;
}

void takePointListAltitudes(const Context& ctx, model::SuggestRequest& request) {
    // A remembered range the generator itself would refuse keeps the default.
    const std::optional<double> low = toNumber(rememberedPointListText(ctx, keys::pointList::txtLowALT));
    const std::optional<double> high = toNumber(rememberedPointListText(ctx, keys::pointList::txtHighALT));
    if (low && *low >= 1 && *low < 89) request.lowAltitude = *low;
    if (high && *high > request.lowAltitude && *high <= 89) request.highAltitude = *high;
}

std::string suggestionPredictionText(const model::ModelAnalysis& analysis,
                                     const std::vector<model::SuggestedPoint>& points,
                                     const model::SuggestRequest& request, double noise) {
    std::vector<model::Term> terms;
    for (const model::TermEstimate& t : analysis.fit.terms) terms.push_back(t.term);
    std::vector<model::MountPlace> places;
    for (std::size_t i = 0; i < analysis.samples.size() && i < analysis.fit.residuals.size(); ++i)
        if (!analysis.fit.residuals[i].excluded) places.push_back(analysis.samples[i].place);
    const model::Prediction now = model::predictSigmas(places, terms, noise);
    for (const model::SuggestedPoint& p : points)
        places.push_back(model::placeAt(p.azimuthDeg, p.altitudeDeg, request.latitudeDeg, request.german));
    const model::Prediction with = model::predictSigmas(places, terms, noise);
    if (points.empty() || !with.problem.empty()) return {};
    const std::string arcsec = "\u2033";
    std::string text = "With the " + std::to_string(points.size()) +
                       (points.size() == 1 ? " suggested point" : " suggested points") + ": largest sigma " +
                       model::twoDecimals(with.largestSigma()) + arcsec;
    if (now.problem.empty()) text += " (now " + model::twoDecimals(now.largestSigma()) + arcsec + ")";
    return text;
}

std::optional<SuggestedList> suggestModelPoints(Context& ctx, const model::LiveModel& live) {
    if (!live.hasFit()) {
        ctx.seams.modal.message("There is no fit to improve. " + live.problem());
        return SuggestedList{};
    }
    const std::optional<int> count = ctx.seams.modal.askNumber(
        {"Suggest points", "How many points should be suggested?", kSuggestedAtFirst, 1, model::kMostSuggestions});
    if (!count) return std::nullopt;
    if (!ensureLimitsSet(ctx)) return SuggestedList{};  // setLimits has said why
    const model::ModelAnalysis& analysis = live.analysis();
    const model::SuggestRequest request = suggestRequestFor(ctx, analysis, *count);
    const model::Suggestion chosen = model::suggestPoints(analysis.samples, analysis.fit, ctx.limits, request);
    if (!chosen.problem.empty()) ctx.seams.modal.message(chosen.problem);
    // The noise --predict takes.
    const std::optional<ModelInUseFigures> inUse = figuresInUse(ctx);
    const double noise =
        model::defaultPredictionNoise(inUse ? std::optional(inUse->rmsArcsec) : std::nullopt, analysis.fit.rmsAfter);
    return SuggestedList{chosen.points, model::suggestedPointLines(chosen.points, nextPositionNumber(ctx)),
                         suggestionPredictionText(analysis, chosen.points, request, noise)};
}

void useSuggestedPoints(Context& ctx, const std::vector<std::string>& lines) {
    if (ctx.state.busy) {
        ctx.seams.modal.message("The suggested points can be used once the mount is idle.");
        return;
    }
    if (!usePointLines(ctx, lines)) return;
    showMessage(ctx, "Using suggested points: " + std::to_string(lines.size()) + " points.");
}

void saveSuggestedPoints(Context& ctx, const std::vector<std::string>& lines) {
    std::string text;
    for (const std::string& line : lines) text += line + "\r\n";
    saveThroughDialog(ctx,
                      {"Save suggested points", ctx.settings.csvFolder, "suggested.dat", std::string(kPointFileFilter)},
                      ".dat", "list of suggested points", textFileWriter(std::move(text)));
}

}  // namespace vantrel
