#include "indi/IndiSettings.h"

#include "config/SettingText.h"
#include "platform/SettingsStore.h"
#include "platform/StoreNames.h"

#include <algorithm>
#include <cctype>
#include <charconv>

namespace vantrel {

namespace {

std::string read(const SettingsStore& store, const char* key) {
    return trimmedSetting(store.get(keys::application, keys::section::observatory, key, ""));
}

std::string lowered(std::string text) {
    std::transform(text.begin(), text.end(), text.begin(), [](unsigned char c) { return std::tolower(c); });
    return text;
}

}  // namespace

IndiSettings loadIndiSettings(const SettingsStore& store, std::vector<std::string>& problems) {
    IndiSettings settings;
    const std::string host = read(store, keys::observatory::indiHost);
    if (!host.empty()) {
        // A host name or address holds no blanks.
        if (host.find_first_of(" \t") == std::string::npos) {
            settings.host = host;
        } else {
            problems.push_back(
                refusedSetting(keys::section::observatory, keys::observatory::indiHost, host, settings.host));
        }
    }
    const std::string port = read(store, keys::observatory::indiPort);
    if (!port.empty()) {
        int value = 0;
        const auto [end, error] = std::from_chars(port.data(), port.data() + port.size(), value);
        if (error == std::errc() && end == port.data() + port.size() && value >= 1 && value <= 65535) {
            settings.port = value;
        } else {
            problems.push_back(refusedSetting(keys::section::observatory, keys::observatory::indiPort, port,
                                              std::to_string(settings.port)));
        }
    }
    settings.telescope = read(store, keys::observatory::indiTelescope);
    settings.camera = read(store, keys::observatory::indiCamera);
    settings.dome = read(store, keys::observatory::indiDome);
    settings.filterWheel = read(store, keys::observatory::indiFilterWheel);
    const std::string autoMap = store.get(keys::application, keys::section::indi, keys::indi::autoMap, "");
    const std::string mode = lowered(trimmedSetting(autoMap));
    if (mode == "sync") {
        settings.autoMap = AutoMapMode::Sync;
    } else if (!mode.empty() && mode != "record") {
        problems.push_back(refusedSetting(keys::section::indi, keys::indi::autoMap, autoMap, "record"));
    }
    return settings;
}

}  // namespace vantrel
