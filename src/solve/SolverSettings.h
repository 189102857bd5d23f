#pragma once
// Which plate solver the image object uses: store section "Observatory",
// keys "solver" ("simulated", the default, or "astrometry") and
// "solveTimeout" (whole seconds, default 60).
#include <string>
#include <vector>

namespace vantrel {

class SettingsStore;

enum class SolverKind { Simulated, Astrometry };

struct SolverSettings {
    SolverKind kind = SolverKind::Simulated;
    int timeoutSeconds = 60;
};

inline constexpr int kMaxSolveTimeoutSeconds = 3600;

// Reads the settings; each unusable value is replaced by its default and
// described in `problems`.
SolverSettings loadSolverSettings(const SettingsStore& store, std::vector<std::string>& problems);

}  // namespace vantrel
