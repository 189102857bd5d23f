#include "indi/IndiSettings.h"

#include "platform/SettingsStore.h"

#include <cctype>
#include <charconv>

namespace vantrel {

namespace {

std::string trimmed(const std::string& text) {
    std::size_t first = 0, last = text.size();
    while (first < last && std::isspace(static_cast<unsigned char>(text[first]))) ++first;
    while (last > first && std::isspace(static_cast<unsigned char>(text[last - 1]))) --last;
    return text.substr(first, last - first);
}

std::string read(const SettingsStore& store, const char* key) {
    return trimmed(store.get("Corvane Vantrel II", "Observatory", key, ""));
}

std::string refused(const char* key, const std::string& value, const std::string& used) {
    return "Observatory setting \"" + std::string(key) + "\" = \"" + value + "\" cannot be used; " + used +
           " is used instead.";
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
            problems.push_back(refused("indiHost", host, settings.host));
        }
    }
    const std::string port = read(store, "indiPort");
    if (!port.empty()) {
        int value = 0;
        const auto [end, error] = std::from_chars(port.data(), port.data() + port.size(), value);
        if (error == std::errc() && end == port.data() + port.size() && value >= 1 && value <= 65535) {
            settings.port = value;
        } else {
            problems.push_back(refused("indiPort", port, std::to_string(settings.port)));
        }
    }
    settings.telescope = read(store, "indiTelescope");
    settings.camera = read(store, "indiCamera");
    settings.dome = read(store, "indiDome");
    settings.filterWheel = read(store, "indiFilterWheel");
    return settings;
}

}  // namespace vantrel
