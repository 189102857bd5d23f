#include "app/ModelCommands.h"

#include "config/DataFolder.h"
#include "model/ModelAnalysis.h"
#include "model/ModelExclusions.h"
#include "model/TpointFile.h"
#include "platform/AutomationError.h"
#include "platform/FileSystem.h"
#include "platform/NumberText.h"
#include "platform/SettingsStore.h"
#include "sim/SimConfig.h"

#include <algorithm>
#include <cctype>

namespace vantrel {

namespace {

constexpr const char* kApplication = "Corvane Vantrel II";

std::string backendName(const SettingsStore& store) {
    std::string name = store.get(kApplication, "Observatory", "backend", "simulator");
    std::transform(name.begin(), name.end(), name.begin(), [](unsigned char c) { return std::tolower(c); });
    return name;
}

std::string dataFolder() { return defaultDataFolder() + "/Vantrel"; }

std::optional<std::string> readModelFile(const std::string& path, std::ostream& err) {
    std::optional<std::string> text = fs::readFile(path);
    if (!text) err << "vantrel2: cannot read the model file " << path << "\n";
    return text;
}

}  // namespace

model::SiteFallback siteFallback(const SettingsStore& store) {
    model::SiteFallback site;
    auto stored = [&store](const char* key, double low, double high) -> std::optional<double> {
        std::optional<double> v = toNumber(store.get(kApplication, "Observatory", key, ""));
        if (v && *v >= low && *v <= high) return v;
        return std::nullopt;
    };
    site.latitudeDeg = stored("latitude", -90, 90);
    site.longitudeDeg = stored("longitude", -360, 360);
    if ((!site.latitudeDeg || !site.longitudeDeg) && backendName(store) == "simulator") {
        std::vector<std::string> ignored;
        const sim::SimConfig config = sim::loadSimConfig(store, dataFolder(), ignored);
        if (!site.latitudeDeg) site.latitudeDeg = config.latitude;
        if (!site.longitudeDeg) site.longitudeDeg = config.longitude;
    }
    return site;
}

std::string activeModelFile(const SettingsStore& store) {
    return dataFolder() + (backendName(store) == "indi" ? "/INDI/model.csv" : "/Simulator/model.csv");
}

std::string activeModelFile(const std::string& storeFolder) { return activeModelFile(SettingsStore(storeFolder)); }

int analyseCommand(const std::string& storeFolder, const ModelRequest& request, std::ostream& out, std::ostream& err) {
    model::AnalyseRequest analyse;
    if (!request.exclude.empty()) {
        std::optional<std::vector<int>> points = model::parsePointList(request.exclude);
        if (!points) {
            err << "vantrel2: --exclude takes point numbers from 1 separated by commas, not '" << request.exclude << "'\n";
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
    const std::string path = request.modelFile.empty() ? activeModelFile(storeFolder) : request.modelFile;
    const std::optional<std::string> text = readModelFile(path, err);
    if (!text) return 2;
    const SettingsStore store(storeFolder);
    // The points left out in the pointing-model window count too.
    for (int number : model::readExclusions(path, model::readModelText(*text)))
        analyse.excludedPoints.push_back(number);
    const model::ModelAnalysis analysis = model::analyseModelText(*text, siteFallback(store), analyse);
    if (!analysis.problem.empty()) {
        err << "vantrel2: " << analysis.problem << "\n";
        return 2;
    }
    out << (request.json ? model::reportJson(analysis) : model::reportText(analysis));
    return 0;
}

int exportTpointCommand(const std::string& storeFolder, const ModelRequest& request, std::ostream& err) {
    const std::string path = request.modelFile.empty() ? activeModelFile(storeFolder) : request.modelFile;
    const std::optional<std::string> text = readModelFile(path, err);
    if (!text) return 2;
    model::ModelFileContents contents = model::readModelText(*text);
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
        fs::replaceFile(request.exportFile, model::tpointExport(contents.records, path));
    } catch (const AutomationError& error) {
        err << "vantrel2: cannot write " << request.exportFile << ": " << error.description() << "\n";
        return 2;
    }
    return 0;
}

}  // namespace vantrel
