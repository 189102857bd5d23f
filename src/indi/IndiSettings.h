#pragma once
// Where the INDI backend finds the observatory: store section "Observatory",
// keys "indiHost" (default 127.0.0.1), "indiPort" (default 7624) and the
// device names "indiTelescope", "indiCamera", "indiDome", "indiFilterWheel"
// (empty: no such device). The backend itself is a later piece of work.
#include <string>
#include <vector>

namespace vantrel {

class SettingsStore;

struct IndiSettings {
    std::string host = "127.0.0.1";
    int port = 7624;
    std::string telescope, camera, dome, filterWheel;
};

// Reads the settings; each unusable value is replaced by its default and
// described in `problems`.
IndiSettings loadIndiSettings(const SettingsStore& store, std::vector<std::string>& problems);

}  // namespace vantrel
