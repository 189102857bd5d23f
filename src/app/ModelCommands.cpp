#include "app/ModelCommands.h"

#include "app/HeadlessSeams.h"
#include "config/DataFolder.h"
#include "indi/IndiSettings.h"
#include "limits/HorizonExport.h"
#include "limits/HorizonLimits.h"
#include "model/InformativeOrder.h"
#include "model/ModelAnalysis.h"
#include "model/ModelExclusions.h"
#include "model/PointSuggestion.h"
#include "model/Prediction.h"
#include "model/SuggestCommands.h"
#include "model/TpointFile.h"
#include "platform/AutomationError.h"
#include "platform/FileSystem.h"
#include "platform/LocalTime.h"
#include "platform/NumberText.h"
#include "platform/SettingsStore.h"
#include "platform/StoreNames.h"
#include "points/PointFile.h"
#include "points/PointLine.h"
#include "sim/SimConfig.h"
#include "state/Context.h"

#include <algorithm>
#include <cctype>
#include <cmath>

namespace vantrel {

namespace {

std::string backendName(const SettingsStore& store) {
    std::string name =
        store.get(keys::application, keys::section::observatory, keys::observatory::backend, "simulator");
    std::transform(name.begin(), name.end(), name.begin(), [](unsigned char c) { return std::tolower(c); });
    return name;
}

std::string dataFolder() { return defaultDataFolder() + "/Vantrel"; }

// For commands that end when the file is missing: the message is already on err when nullopt comes
// back, so they just return 2. Code that can go on without the file, or hands its reason back as
// text, calls fs::readFile directly.
std::optional<std::string> readModelFile(const std::string& path, std::ostream& err) {
    std::optional<std::string> text = fs::readFile(path);
    if (!text) err << "vantrel2: cannot read the model file " << path << "\n";
    return text;
}

}  // namespace

model::SiteFallback siteFallback(const SettingsStore& store) {
    model::SiteFallback site;
    auto stored = [&store](const char* key, double low, double high) -> std::optional<double> {
        std::optional<double> v = toNumber(store.get(keys::application, keys::section::observatory, key, ""));
        if (v && *v >= low && *v <= high) return v;
        return std::nullopt;
    };
    site.latitudeDeg = stored(keys::observatory::latitude, -90, 90);
    site.longitudeDeg = stored(keys::observatory::longitude, -360, 360);
    if (backendName(store) == "simulator") {
        std::vector<std::string> ignored;
        const sim::SimConfig config = sim::loadSimConfig(store, dataFolder(), ignored);
        if (!site.latitudeDeg) site.latitudeDeg = config.latitude;
        if (!site.longitudeDeg) site.longitudeDeg = config.longitude;
        site.germanMount = config.mountType == "gem";
    }
    return site;
}

namespace {

// The points left out in the pointing-model window count too, and those it
// took back from the automatic left-outs.
model::ModelAnalysis analyseWithExclusions(const std::string& path, const std::string& text,
                                           const model::SiteFallback& site, model::AnalyseRequest request) {
    // The exclusion lookups need the parsed contents as well as the path. analyseModelText then
    // gets the same text, so the exclusions and the fit agree on one reading of the file even if a
    // run adds points meanwhile.
    const model::ModelFileContents contents = model::readModelText(text);
    // Stored exclusions are added to those already in the request: with 3 and 7 from --exclude and
    // 12 stored, the fit gets 3, 7 and 12. The kept points, by contrast, are replaced. The request
    // is a copy, so the caller's stays as it was.
    for (int number : model::readExclusions(path, contents)) request.excludedPoints.push_back(number);
    request.keptPoints = model::readKeptPoints(path, contents);
    return model::analyseModelText(text, site, request);
}

// How near to other points the suggestion would not go.
std::string nearness(const model::Suggestion& chosen) {
    if (chosen.spacingDeg == chosen.clearanceDeg)
        return formatNumber(chosen.spacingDeg) + " degrees of a recorded point or of another pick";
    return formatNumber(chosen.clearanceDeg) + " degrees of a recorded point or " + formatNumber(chosen.spacingDeg) +
           " of another pick";
}

}  // namespace

// Only "indi" has a folder of its own; any other backend name lands in the simulator's.
std::string backendFolder(const SettingsStore& store) {
    return dataFolder() + (backendName(store) == "indi" ? "/INDI" : "/Simulator");
}

std::string activeModelFile(const SettingsStore& store) { return backendFolder(store) + "/model.csv"; }

std::optional<model::ModelInUse> modelInUse(const SettingsStore& store, std::string& problem) {
    // Cleared first, so that text left from an earlier call is not taken for a failure of this
    // one. A refusal also returns with it empty; a caller that wants the reason asks
    // modelInUseRefusal.
    problem.clear();
    if (!modelInUseRefusal(store).empty()) return std::nullopt;
    return model::readModelInUse(backendFolder(store), problem);
}

std::string modelInUseRefusal(const SettingsStore& store) {
    if (backendName(store) != "indi") return {};
    std::vector<std::string> ignored;
    // Only the autoMap value matters here, so whatever loadIndiSettings puts in the list is
    // dropped.
    if (loadIndiSettings(store, ignored).autoMap != AutoMapMode::Sync) return {};
    return "The INDI mount is synced at every point ([INDI] autoMap=sync), so it points with its own model; "
           "a model of ours would correct its slews a second time. Set autoMap=record to point with ours.";
}

namespace {

// Fits the model file as --analyse does and keeps the fit in use for the
// backend in use: "" when done, else why not.
std::string putFitInUse(const SettingsStore& store, const std::string& path, model::ModelInUse& use) {
    // Asked before anything is read or written, so no model gets stored for a mount that would
    // then be corrected twice.
    if (std::string refusal = modelInUseRefusal(store); !refusal.empty()) return refusal;
    const std::optional<std::string> text = fs::readFile(path);
    if (!text) return "cannot read the model file " + path;
    const model::SiteFallback site = siteFallback(store);
    // The empty request means no terms or exclusions from a command line; the exclusions stored
    // for the file still apply.
    const model::ModelAnalysis analysis = analyseWithExclusions(path, *text, site, {});
    if (!analysis.problem.empty()) return analysis.problem;
    std::vector<ModelPoint> points;
    for (const model::ModelRecord& r : analysis.contents.records) points.push_back(r.point);
    use.terms = analysis.fit.terms;
    use.rmsAfter = analysis.fit.rmsAfter;
    // The first record's site stands for the whole file. front() needs at least one record, so
    // this must stay below the check of analysis.problem.
    use.latitudeDeg = points.front().latitudeDeg;
    use.longitudeDeg = points.front().longitudeDeg;
    // Either source is enough: the simulator's setting or the recorded points.
    use.germanMount = site.germanMount || model::germanMount(points);
    use.since = utcText(std::chrono::system_clock::now());
    use.modelFile = path;
    // By now `use` is filled in, whether or not the write succeeds, so callers must go by the
    // returned text and not by its contents.
    try {
        model::writeModelInUse(backendFolder(store), use);
    } catch (const AutomationError& error) {
        return "cannot keep the model in use: " + error.description();
    }
    return {};
}

constexpr const char* kLatitudeUnknown = "the site's latitude is not known";
constexpr const char* kWhereLatitudeGoes = "set [Observatory] latitude in the settings file";

// What a prediction takes: the site and mount kind as --suggest finds them
// (the model file's points, else the store's site and the simulator's
// mount) and the noise per axis unless told.
struct PredictionGround {
    model::SiteFallback site;
    double noise = model::kDefaultPredictionNoise;
};

PredictionGround predictionGround(const SettingsStore& store) {
    PredictionGround ground;
    ground.site = siteFallback(store);
    std::optional<double> fileRms;
    if (const std::optional<std::string> text = fs::readFile(activeModelFile(store))) {
        const model::ModelAnalysis analysis = analyseWithExclusions(activeModelFile(store), *text, ground.site, {});
        std::vector<ModelPoint> points;
        for (const model::ModelRecord& r : analysis.contents.records) points.push_back(r.point);
        if (!points.empty() && analysis.contents.records.front().hasSite)
            ground.site.latitudeDeg = points.front().latitudeDeg;
        ground.site.germanMount = ground.site.germanMount || model::germanMount(points);
        if (analysis.fit.ok) fileRms = analysis.fit.rmsAfter;
    }
    std::string unreadable;
    const std::optional<model::ModelInUse> inUse = modelInUse(store, unreadable);
    ground.noise = model::defaultPredictionNoise(inUse ? std::optional(inUse->rmsAfter) : std::nullopt, fileRms);
    return ground;
}

// `site` with its latitude known.
model::Prediction predictPositions(const std::vector<ListPosition>& positions, const std::vector<model::Term>& terms,
                                   const model::SiteFallback& site, double noise) {
    std::vector<model::MountPlace> places;
    places.reserve(positions.size());
    for (const ListPosition& p : positions)
        places.push_back(model::placeAt(p.azDeg, p.altDeg, *site.latitudeDeg, site.germanMount));
    return model::predictSigmas(places, terms, noise);
}

// Returns "" when done, like putFitInUse. It clears only the folder of the backend in use; a model
// kept for the other backend stays and counts again once that backend is chosen.
std::string stopUsingModel(const SettingsStore& store) {
    try {
        model::clearModelInUse(backendFolder(store));
    } catch (const AutomationError& error) {
        return error.description();
    }
    return {};
}

}  // namespace

void installPointingModel(Context& ctx) {
    const SettingsStore& store = ctx.store;
    PointingCorrection& pointing = ctx.pointing;
    pointing.mountTargetFor = [&store](MountTarget target) {
        std::string problem;
        const std::optional<model::ModelInUse> model = modelInUse(store, problem);
        if (!model) return target;
        const model::AzAltDeg mount = model::mountAzAltFor(*model, {target.azDeg, target.altDeg});
        return MountTarget{mount.azDeg, mount.altDeg};
    };
    pointing.inUse = [&store]() -> std::optional<ModelInUseFigures> {
        std::string problem;
        const std::optional<model::ModelInUse> model = modelInUse(store, problem);
        if (!model) return std::nullopt;
        return model->figures();
    };
    pointing.use = [&store] {
        model::ModelInUse use;
        return putFitInUse(store, activeModelFile(store), use);
    };
    pointing.stopUsing = [&store] { return stopUsingModel(store); };
    pointing.folder = [&store] { return backendFolder(store); };

    // The fit of the model file as it stands; a run asks after each point.
    auto analysisNow = [&store]() -> std::optional<model::ModelAnalysis> {
        const std::string path = activeModelFile(store);
        const std::optional<std::string> text = fs::readFile(path);
        if (!text) return std::nullopt;
        return analyseWithExclusions(path, *text, siteFallback(store), {});
    };
    ctx.modelProbe.fitNow = [analysisNow]() -> std::optional<FitSigmas> {
        const std::optional<model::ModelAnalysis> a = analysisNow();
        if (!a || !a->fit.ok) return std::nullopt;
        FitSigmas sigmas{a->fit.used, static_cast<int>(a->fit.terms.size()), 0};
        for (const model::TermEstimate& t : a->fit.terms) sigmas.largestSigma = std::max(sigmas.largestSigma, t.sigma);
        return sigmas;
    };
    ctx.modelProbe.mostInformative = [analysisNow, &store](const std::vector<RowChoice>& choices) -> std::size_t {
        model::SiteFallback site = siteFallback(store);
        std::vector<model::Term> terms;
        std::vector<model::MountPlace> fitted;
        if (const std::optional<model::ModelAnalysis> a = analysisNow()) {
            if (a->fit.ok)
                for (const model::TermEstimate& t : a->fit.terms) terms.push_back(t.term);
            for (std::size_t i = 0; i < a->samples.size(); ++i) {
                const bool used = !a->fit.ok || (i < a->fit.residuals.size() && !a->fit.residuals[i].excluded);
                if (used) fitted.push_back(a->samples[i].place);
            }
            std::vector<ModelPoint> points;
            for (const model::ModelRecord& r : a->contents.records) points.push_back(r.point);
            if (!points.empty() && a->contents.records.front().hasSite) site.latitudeDeg = points.front().latitudeDeg;
            site.germanMount = site.germanMount || model::germanMount(points);
        }
        return model::mostInformativeChoice(fitted, terms, choices, site.latitudeDeg.value_or(0), site.germanMount);
    };
    ctx.modelProbe.predictList = [&store](const std::vector<ListPosition>& positions) {
        const PredictionGround ground = predictionGround(store);
        ListPrediction out;
        out.noise = ground.noise;
        if (!ground.site.latitudeDeg) {
            out.problem = std::string(kLatitudeUnknown) + " ([Observatory] latitude)";
            return out;
        }
        const model::Prediction prediction =
            predictPositions(positions, model::baseTermList(), ground.site, ground.noise);
        out.problem = prediction.problem;
        out.largestSigma = prediction.largestSigma();
        return out;
    };
}

// Building the store explicitly selects the other overload; passing the string on would call this
// function again without end.
std::string activeModelFile(const std::string& storeFolder) { return activeModelFile(SettingsStore(storeFolder)); }

int analyseCommand(const std::string& storeFolder, const ModelRequest& request, std::ostream& out, std::ostream& err) {
    model::AnalyseRequest analyse;
    if (!request.exclude.empty()) {
        std::optional<std::vector<int>> points = model::parsePointList(request.exclude);
        if (!points) {
            err << "vantrel2: --exclude takes point numbers from 1 separated by commas, not '" << request.exclude
                << "'\n";
            return 2;
        }
        analyse.excludedPoints = *points;
    }
    if (!request.terms.empty()) {
        std::string unknown;
        analyse.terms = model::parseTermList(request.terms, unknown);
        if (!analyse.terms) {
            err << "vantrel2: --terms: unknown term '" << unknown << "'\n";
            return 2;
        }
    }
    analyse.keepAll = request.keepAll;
    const std::string path = request.modelFile.empty() ? activeModelFile(storeFolder) : request.modelFile;
    const std::optional<std::string> text = readModelFile(path, err);
    if (!text) return 2;
    const SettingsStore store(storeFolder);
    const model::ModelAnalysis analysis = analyseWithExclusions(path, *text, siteFallback(store), analyse);
    if (!analysis.problem.empty()) {
        err << "vantrel2: " << analysis.problem << "\n";
        return 2;
    }
    out << (request.json ? model::reportJson(analysis) : model::reportText(analysis));
    return 0;
}

int useModelCommand(const std::string& storeFolder, const ModelRequest& request, std::ostream& out, std::ostream& err) {
    const SettingsStore store(storeFolder);
    // "off" is taken as the word, not as a file, so a model file of that name has to be given with
    // a path, such as ./off.
    if (request.modelFile == "off") {
        if (std::string why = stopUsingModel(store); !why.empty()) {
            err << "vantrel2: " << why << "\n";
            return 2;
        }
        out << "No pointing model in use.\n";
        return 0;
    }
    model::ModelInUse use;
    // Naming another file changes only where the points come from; the fit is still stored for the
    // backend in use.
    const std::string path = request.modelFile.empty() ? activeModelFile(store) : request.modelFile;
    if (std::string why = putFitInUse(store, path, use); !why.empty()) {
        err << "vantrel2: " << why << "\n";
        return 2;
    }
    // One line per term: name, value, sigma.
    for (const model::TermEstimate& t : use.terms)
        out << model::termName(t.term) << " " << model::twoDecimals(t.value) << " " << model::twoDecimals(t.sigma)
            << "\n";
    out << model::modelInUseText(use) << "\n";
    return 0;
}

int exportTpointCommand(const std::string& storeFolder, const ModelRequest& request, std::ostream& err) {
    const std::string path = request.modelFile.empty() ? activeModelFile(storeFolder) : request.modelFile;
    const std::optional<std::string> text = readModelFile(path, err);
    if (!text) return 2;
    // Not const, because completeRecords below works on these records in place. No fit is made, so
    // a file with too few points for one can still be exported.
    model::ModelFileContents contents = model::readModelText(*text);
    if (!contents.problem.empty()) {
        err << "vantrel2: " << contents.problem << "\n";
        return 2;
    }
    if (contents.records.empty()) {
        err << "vantrel2: the file " << path << " holds no points that can be read\n";
        return 2;
    }
    const SettingsStore store(storeFolder);
    if (std::string missing = model::completeRecords(contents.records, siteFallback(store)); !missing.empty()) {
        err << "vantrel2: " << missing << "\n";
        return 2;
    }
    try {
        // Reached only when every record has passed the checks, so an earlier failure leaves an
        // existing export file untouched.
        fs::replaceFile(request.exportFile, model::tpointExport(contents.records, path));
    } catch (const AutomationError& error) {
        err << "vantrel2: cannot write " << request.exportFile << ": " << error.description() << "\n";
        return 2;
    }
    return 0;
}

int suggestCommand(const std::string& storeFolder, const ModelRequest& request, std::ostream& err) {
    const std::optional<int> count = toExactWhole(request.count);
    if (!count || *count < 1 || *count > model::kMostSuggestions) {
        err << "vantrel2: --suggest takes a number of points from 1 to " << model::kMostSuggestions << ", not '"
            << request.count << "'\n";
        return 2;
    }
    std::optional<int> first;
    if (!request.first.empty()) {
        first = toExactWhole(request.first);
        if (!first || *first < 1) {
            err << "vantrel2: --first takes a position number from 1, not '" << request.first << "'\n";
            return 2;
        }
    }
    const std::string path = request.modelFile.empty() ? activeModelFile(storeFolder) : request.modelFile;
    const std::optional<std::string> text = readModelFile(path, err);
    if (!text) return 2;

    HeadlessProgram program(storeFolder, err);
    Context& ctx = program.ctx;
    const model::ModelAnalysis analysis = analyseWithExclusions(path, *text, siteFallback(program.store), {});
    if (!analysis.problem.empty()) {
        err << "vantrel2: there is no fit to improve: " << analysis.problem << "\n";
        return 2;
    }
    try {
        loadLimits(ctx);
    } catch (const AutomationError& error) {
        err << "vantrel2: cannot read the stored horizon limits (" << error.number() << ": " << error.description()
            << ")\n";
        return 2;
    }
    if (!ensureLimitsSet(ctx)) {
        err << "vantrel2: the horizon limits could not be set\n";
        return 2;
    }
    const model::SuggestRequest suggest = suggestRequestFor(ctx, analysis, *count);
    const model::Suggestion chosen = model::suggestPoints(analysis.samples, analysis.fit, ctx.limits, suggest);
    if (!chosen.problem.empty()) {
        err << "vantrel2: " << chosen.problem << "\n";
        return 2;
    }
    if (static_cast<int>(chosen.points.size()) < *count)
        err << "vantrel2: only " << chosen.points.size() << " of the " << *count
            << " positions asked for could be found: the others would be within " << nearness(chosen)
            << ", or outside the horizon limits and the point list dialog's altitudes.\n";
    const long number = first ? *first : static_cast<long>(analysis.contents.records.size()) + 1;
    std::string list;
    for (const std::string& line : model::suggestedPointLines(chosen.points, number)) list += line + "\r\n";
    try {
        fs::replaceFile(request.exportFile, list);
    } catch (const AutomationError& error) {
        err << "vantrel2: cannot write " << request.exportFile << ": " << error.description() << "\n";
        return 2;
    }
    return 0;
}

int predictCommand(const std::string& storeFolder, const ModelRequest& request, std::ostream& out, std::ostream& err) {
    const SettingsStore store(storeFolder);
    std::vector<model::Term> terms = model::baseTermList();
    if (!request.terms.empty()) {
        std::string unknown;
        const std::optional<std::vector<model::Term>> chosen = model::parseTermList(request.terms, unknown);
        if (!chosen) {
            err << "vantrel2: --terms: unknown term '" << unknown << "'\n";
            return 2;
        }
        terms = *chosen;
    }

    const PredictionGround ground = predictionGround(store);
    if (!ground.site.latitudeDeg) {
        err << "vantrel2: " << kLatitudeUnknown << ": " << kWhereLatitudeGoes << "\n";
        return 2;
    }
    double noise = ground.noise;
    if (!request.noise.empty()) {
        const std::optional<double> given = toNumber(request.noise);
        if (!given || !(*given > 0) || !std::isfinite(*given)) {
            err << "vantrel2: --noise takes a number of arc seconds above 0, not '" << request.noise << "'\n";
            return 2;
        }
        noise = *given;
    }

    HeadlessProgram program(storeFolder, err);
    Context& ctx = program.ctx;
    const std::optional<int> lines = readNamedPointFile(ctx, request.modelFile);
    if (!lines || *lines == 0) {
        err << "vantrel2: no point list was read from " << request.modelFile << "\n";
        return 2;
    }
    int badRow = 0;
    const std::optional<std::vector<ListPosition>> positions = listPositions(ctx.points, *lines, badRow);
    if (!positions) {
        err << "vantrel2: line " << badRow + 1 << " of " << request.modelFile << " holds no azimuth and altitude\n";
        return 2;
    }
    const model::Prediction prediction = predictPositions(*positions, terms, ground.site, noise);
    if (!prediction.problem.empty()) {
        err << "vantrel2: " << prediction.problem << "\n";
        return 2;
    }
    for (const model::TermEstimate& t : prediction.terms)
        out << model::termName(t.term) << " " << model::twoDecimals(t.sigma) << "\n";
    for (const model::PredictedCorrelation& c : prediction.correlated) out << model::warningText(c) << "\n";
    return 0;
}

}  // namespace vantrel
