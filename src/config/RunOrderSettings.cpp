#include "config/RunOrderSettings.h"

#include "config/StoreKeys.h"
#include "platform/NumberText.h"
#include "platform/SettingsStore.h"

namespace vantrel {

namespace {
constexpr std::string_view kRun = keys::section::run;
}

std::optional<int> flipSettleFromText(const std::string& text) {
    const std::optional<int> seconds = toExactWhole(text);
    if (!seconds || *seconds < 0 || *seconds > kLongestFlipSettleSeconds) return std::nullopt;
    return seconds;
}

std::optional<double> stopAtSigmaFromText(const std::string& text) {
    const std::optional<double> sigma = toNumber(text);
    if (!sigma || !(*sigma >= 0) || *sigma > kLargestStopAtSigma) return std::nullopt;
    return sigma;
}

RunOrderSettings loadRunOrder(const SettingsStore& store) {
    RunOrderSettings settings;
    settings.shortestOrder = store.get(kApplication, kRun, keys::run::shortestOrder, "0") == "1";
    settings.informativeOrder = store.get(kApplication, kRun, keys::run::informativeOrder, "0") == "1";
    settings.overlap = store.get(kApplication, kRun, keys::run::overlap, "0") == "1";
    settings.flipSettleSeconds =
        flipSettleFromText(store.get(kApplication, kRun, keys::run::flipSettleTime, "0")).value_or(0);
    settings.stopAtSigma = stopAtSigmaFromText(store.get(kApplication, kRun, keys::run::stopAtSigma, "0")).value_or(0);
    return settings;
}

void saveRunOrder(SettingsStore& store, const RunOrderSettings& settings) {
    store.setMany(kApplication, kRun,
                  {{keys::run::shortestOrder, settings.shortestOrder ? "1" : "0"},
                   {keys::run::informativeOrder, settings.informativeOrder ? "1" : "0"},
                   {keys::run::flipSettleTime, std::to_string(settings.flipSettleSeconds)},
                   {keys::run::stopAtSigma, formatNumber(settings.stopAtSigma)},
                   {keys::run::overlap, settings.overlap ? "1" : "0"}});
}

}  // namespace vantrel
