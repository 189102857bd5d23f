#include "indi/IndiSettings.h"

#include "config/SettingText.h"
#include "platform/SettingsStore.h"

#include <algorithm>
#include <cctype>
#include <charconv>

namespace vantrel {

namespace {

std::string read(const SettingsStore& store, const char* key) {
    return trimmedSetting(store.get("Corvane Vantrel II", "Observatory", key, ""));
}

std::string lowered(std::string text) {
    std::transform(text.begin(), text.end(), text.begin(), [](unsigned char c) { return std::tolower(c); });
    return text;
}

}  // namespace

IndiSettings loadIndiSettings(const SettingsStore& store, std::vector<std::string>& problems) {
    IndiSettings settings;
    const std::string host = read(store, "indiHost");
    if (!host.empty()) {
        // A host name or address holds no blanks.
        if (host.find_first_of(" \t") == std::string::npos) {
            settings.host = host;
        } else {
            problems.push_back(refusedSetting("Observatory", "indiHost", host, settings.host));
        }
    }
    const std::string port = read(store, "indiPort");
    if (!port.empty()) {
        int value = 0;
        const auto [end, error] = std::from_chars(port.data(), port.data() + port.size(), value);
        if (error == std::errc() && end == port.data() + port.size() && value >= 1 && value <= 65535) {
            settings.port = value;
        } else {
            problems.push_back(refusedSetting("Observatory", "indiPort", port, std::to_string(settings.port)));
        }
    }
    settings.telescope = read(store, "indiTelescope");
    settings.camera = read(store, "indiCamera");
    settings.dome = read(store, "indiDome");
    settings.filterWheel = read(store, "indiFilterWheel");
    const std::string autoMap = store.get("Corvane Vantrel II", "INDI", "autoMap", "");
    const std::string mode = lowered(trimmedSetting(autoMap));
    if (mode == "sync") {
        settings.autoMap = AutoMapMode::Sync;
    } else if (!mode.empty() && mode != "record") {
        problems.push_back(refusedSetting("INDI", "autoMap", autoMap, "record"));
    }
    return settings;
}

}  // namespace vantrel
