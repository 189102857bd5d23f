#include "solve/SolverSettings.h"

#include "config/SettingText.h"
#include "platform/NumberText.h"
#include "platform/SettingsStore.h"
#include "platform/StoreNames.h"

#include <algorithm>
#include <cctype>
#include <cmath>

namespace vantrel {

namespace {

std::string lowered(std::string text) {
    std::transform(text.begin(), text.end(), text.begin(), [](unsigned char c) { return std::tolower(c); });
    return text;
}

}  // namespace

SolverSettings loadSolverSettings(const SettingsStore& store, std::vector<std::string>& problems) {
    SolverSettings settings;
    const std::string solver = store.get(keys::application, keys::section::observatory, keys::observatory::solver, "");
    const std::string kind = lowered(trimmedSetting(solver));
    if (kind == "astrometry") {
        settings.kind = SolverKind::Astrometry;
    } else if (!kind.empty() && kind != "simulated") {
        problems.push_back(refusedSetting(keys::section::observatory, keys::observatory::solver, solver, "simulated"));
    }
    const std::string timeout =
        store.get(keys::application, keys::section::observatory, keys::observatory::solveTimeout, "");
    if (!trimmedSetting(timeout).empty()) {
        const std::optional<double> seconds = toNumber(timeout);
        if (seconds && *seconds >= 1 && *seconds <= kMaxSolveTimeoutSeconds && std::floor(*seconds) == *seconds) {
            settings.timeoutSeconds = static_cast<int>(*seconds);
        } else {
            problems.push_back(refusedSetting(keys::section::observatory, keys::observatory::solveTimeout, timeout,
                                              std::to_string(settings.timeoutSeconds)));
        }
    }
    return settings;
}

}  // namespace vantrel
