#pragma once
// A night on the simulated observatory for the benchmarks of whole runs: small
// pictures, one pass, and a clock that moves 50 ms at each wait of the run, so
// that the figures are simulated seconds and repeat exactly.
#include "app/Backends.h"
#include "app/MainWindowCommands.h"
#include "config/StoreKeys.h"
#include "platform/SettingsStore.h"
#include "points/PointFile.h"
#include "run/MappingRun.h"
#include "sim/SimBackend.h"
#include "state/Context.h"
#include "support/ScriptedContext.h"
#include "support/TempDirs.h"

#include <chrono>
#include <cstdlib>
#include <functional>
#include <string>
#include <utility>
#include <vector>

namespace vantrel::bench {

using StoreEntries = std::vector<std::pair<std::string, std::string>>;

class SimulatedNight {
public:
    // `simulator` and `resume` add to (or, named again, override) the settings
    // every such night has in those sections. `beforeStartUp` runs once the
    // backends are in, before the program's start-up reads the store.
    SimulatedNight(std::chrono::system_clock::time_point start, const StoreEntries& simulator,
                   const StoreEntries& resume, const std::function<void(Context&)>& beforeStartUp = {}) {
        setenv("appdata", data.path().c_str(), 1);
        unsetenv("APPDATA");
        clock.time = start;
        store.setMany(kApplication, "Simulator",
                      joined({{"timeScale", "1"},
                              {"chipWidth", "64"},
                              {"chipHeight", "64"},
                              {"stars", "50000"},
                              {"minSolveStars", "1"},
                              {"catalogueFolder", ""},
                              {"keepImages", "2"}},
                             simulator));
        store.setMany(kApplication, "Resume", joined({{"myRetries", "1"}, {"mySettleTime", "0"}}, resume));
        addObservatoryBackends(ctx);
        if (beforeStartUp) beforeStartUp(ctx);
        events.onWait = [this] { clock.time += std::chrono::milliseconds(50); };
        logic.startUp();
        ctx.settingsDialog.cancelTime.set("");
    }

    // The table holds `lines` (a row is done where `done` says so) and GO is
    // clicked; returns the simulated seconds the run took.
    double run(const std::vector<std::string>& lines, const std::vector<bool>& done = {}) {
        for (auto& row : ctx.points.rows) row = PointRow{"", true};
        for (std::size_t i = 0; i < lines.size(); ++i)
            ctx.points[static_cast<int>(i)] = PointRow{lines[i], i < done.size() && done[i]};
        publishPointList(ctx, static_cast<int>(lines.size()));
        return clickGo();
    }

    // GO on the list already published; the simulated seconds the run took.
    double clickGo() {
        ctx.main.go.enabled.set(true);
        sim::SimObservatory& world = dynamic_cast<sim::SimBackend&>(*ctx.observatory.currentBackend()).observatory();
        const double begin = world.clock().seconds();
        goClicked(ctx);
        return world.clock().seconds() - begin;
    }

    test::ScriptedContext scripted;
    test::TempDir data;
    SettingsStore& store = scripted.store;
    test::FakeEventPump& events = scripted.events;
    test::FakeClock& clock = scripted.clock;
    Context& ctx = scripted.ctx;
    MainWindowCommands logic{ctx};

private:
    // A key named again in `more` replaces the common one, as the store would.
    static StoreEntries joined(StoreEntries common, const StoreEntries& more) {
        for (const auto& entry : more) {
            bool replaced = false;
            for (auto& kept : common)
                if (kept.first == entry.first) kept.second = entry.second, replaced = true;
            if (!replaced) common.push_back(entry);
        }
        return common;
    }
};

}  // namespace vantrel::bench
