#pragma once
// A mapping run on the simulated observatory with no window: the main
// window's core handlers, the settle timer driven on the fake clock, local
// time in UTC, and a point list put straight into the table.
#include "app/MainWindowCommands.h"
#include "platform/TimerDriver.h"
#include "points/PointFile.h"
#include "points/PointLine.h"
#include "run/MappingRun.h"
#include "support/SimRunFixture.h"

#include <cstdlib>
#include <ctime>
#include <memory>

namespace vantrel::test {

class RunFixture : public SimRunFixture {
protected:
    RunFixture() {
        setenv("TZ", "UTC", 1);
        tzset();
        logic.startUp();
        ctx.settings.logFolder = data / "Vantrel/";
        ctx.settings.csvFolder = data / "Vantrel/";
        ctx.settings.unmappedFolder = data / "Vantrel/";
        ctx.settingsDialog.errorLimit.set("0");
        ctx.settingsDialog.passes.set("1");
        ctx.settingsDialog.settleTime.set("0");
        ctx.settingsDialog.cancelTime.set("");
        ctx.main.exposure.set("5");
        events.onWait = [this] {
            ++waits;
            clock.time += std::chrono::duration_cast<std::chrono::system_clock::duration>(
                std::chrono::duration<double>(stepSeconds));
            settleTimer.poll();
            if (atWait) atWait();
        };
        events.onEvents = [this] {
            if (atEvents) atEvents();
        };
    }

    // Makes the list: one row per (azimuth, altitude), numbered from 1.
    void points(const std::vector<std::pair<double, double>>& positions) {
        for (auto& row : ctx.points.rows) row = PointRow{"", true};
        for (std::size_t i = 0; i < positions.size(); ++i)
            ctx.points[static_cast<int>(i)] =
                PointRow{formatPointLine(static_cast<long>(i + 1), positions[i].first, positions[i].second), false};
        publishPointList(ctx, static_cast<int>(positions.size()));
        ctx.main.go.enabled.set(true);
    }
    // Sets the wall clock (UTC here) to hh:mm on the test's day.
    void timeOfDay(int hour, int minute) {
        using namespace std::chrono;
        clock.time = sys_days{year{2026} / March / 20} + hours{hour} + minutes{minute};
    }
    std::string file(const std::string& name) { return readAll(data.path() + "/Vantrel/" + name); }

    MainWindowCommands logic{ctx};
    TimerDriver settleTimer{ctx.main.settleTimer, clock, [this] { logic.settleTimerTick(); }};
    // Runs at every processEvents (a button pressed while the core yields).
    std::function<void()> atEvents;
};

}  // namespace vantrel::test
