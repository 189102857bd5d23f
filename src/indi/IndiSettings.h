#pragma once
// Where the INDI backend finds the observatory: store section "Observatory",
// keys "indiHost" (default 127.0.0.1), "indiPort" (default 7624) and the
// device names "indiTelescope", "indiCamera", "indiDome", "indiFilterWheel"
// (empty: no such device). Section "INDI", key "autoMap": what AutoMap does
// with a solved point, "record" (default) or "sync".
#include <string>
#include <vector>

namespace vantrel {

class SettingsStore;

// Record: the point goes to the model file and the mount is left alone, so
// every offset is the mount's own. Sync: the mount is also synced to the
// solved centre, for mounts whose driver builds its own model from syncs.
enum class AutoMapMode { Record, Sync };

struct IndiSettings {
    std::string host = "127.0.0.1";
    int port = 7624;
    std::string telescope, camera, dome, filterWheel;
    AutoMapMode autoMap = AutoMapMode::Record;
};

// Reads the settings; each unusable value is replaced by its default and
// described in `problems`.
IndiSettings loadIndiSettings(const SettingsStore& store, std::vector<std::string>& problems);

}  // namespace vantrel
