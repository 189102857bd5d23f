#include "solve/SolverSettings.h"

#include "platform/NumberText.h"
#include "platform/SettingsStore.h"

#include <algorithm>
#include <cctype>
#include <cmath>

namespace vantrel {

namespace {

std::string trimmedLower(const std::string& text) {
    std::size_t first = 0, last = text.size();
    while (first < last && std::isspace(static_cast<unsigned char>(text[first]))) ++first;
    while (last > first && std::isspace(static_cast<unsigned char>(text[last - 1]))) --last;
    std::string result = text.substr(first, last - first);
    std::transform(result.begin(), result.end(), result.begin(), [](unsigned char c) { return std::tolower(c); });
    return result;
}

std::string refused(const char* key, const std::string& value, const std::string& used) {
    return "Observatory setting \"" + std::string(key) + "\" = \"" + value + "\" cannot be used; " + used +
           " is used instead.";
}

}  // namespace

SolverSettings loadSolverSettings(const SettingsStore& store, std::vector<std::string>& problems) {
    SolverSettings settings;
    const std::string solver = store.get("Corvane Vantrel II", "Observatory", "solver", "");
    const std::string kind = trimmedLower(solver);
    if (kind == "astrometry") {
        settings.kind = SolverKind::Astrometry;
    } else if (!kind.empty() && kind != "simulated") {
        problems.push_back(refused("solver", solver, "simulated"));
    }
    const std::string timeout = store.get("Corvane Vantrel II", "Observatory", "solveTimeout", "");
    if (!trimmedLower(timeout).empty()) {
        const std::optional<double> seconds = toNumber(timeout);
        if (seconds && *seconds >= 1 && *seconds <= kMaxSolveTimeoutSeconds && std::floor(*seconds) == *seconds) {
            settings.timeoutSeconds = static_cast<int>(*seconds);
        } else {
            problems.push_back(refused("solveTimeout", timeout, std::to_string(settings.timeoutSeconds)));
        }
    }
    return settings;
}

}  // namespace vantrel
