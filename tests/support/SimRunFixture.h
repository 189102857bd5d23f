#pragma once
// The whole core on the simulated observatory and a fake clock that moves on
// by `stepSeconds` every time the core waits for events. A test can act at
// a wait (press Stop, say) through `atWait`.
#include "observatory/Connections.h"
#include "sim/SimBackend.h"
#include "support/CoreFixture.h"

#include <chrono>
#include <filesystem>
#include <functional>

namespace vantrel::test {

class SimRunFixture : public CoreFixture {
protected:
    SimRunFixture() {
        using namespace std::chrono;
        clock.time = sys_days{year{2026} / March / 20} + hours{22};
        std::vector<std::pair<std::string, std::string>> plain = {{"timeScale", "1"}, {"seed", "7"}};
        for (const char* term : {"IH", "ID", "CH", "NP", "MA", "ME", "noise"}) plain.emplace_back(term, "0");
        store.setMany("Corvane Vantrel II", "Simulator", plain);
        events.onWait = [this] {
            ++waits;
            clock.time += std::chrono::duration_cast<std::chrono::system_clock::duration>(
                std::chrono::duration<double>(stepSeconds));
            if (atWait) atWait();
        };
        std::filesystem::create_directories(data / "Vantrel");
        ctx.settings.logFolder = data / "Vantrel/";
        ctx.settings.csvFolder = data / "Vantrel/";
        ctx.settings.unmappedFolder = data / "Vantrel/";
        ctx.settingsDialog.errorLimit.set("0");
        ctx.settingsDialog.imageScale.set("1.77");
        ctx.main.binMode.text.set("1x1");
        ctx.main.exposure.set("10");
    }

    void simSetting(const std::string& key, const std::string& value) {
        store.set("Corvane Vantrel II", "Simulator", key, value);
    }
    sim::SimObservatory& world() {
        return dynamic_cast<sim::SimBackend&>(*ctx.observatory.currentBackend()).observatory();
    }
    long calls(const char* object, const char* member) { return world().faults().calls(object, member); }

    // A new simulator that reads the "Simulator" settings as they are now
    // (its fault script, say); used from the next object created.
    void useFaults(const std::string& faults) {
        simSetting("faults", faults);
        restartSimulator();
    }
    void restartSimulator() {
        ctx.observatory.addBackend("simulator", [this] {
            return std::make_unique<sim::SimBackend>(
                store, clock, data / "Vantrel", [](const std::string&) {}, &events,
                [this] { return ctx.state.stopping(); });
        });
    }

    // createObjects and connectObjects, expecting no box.
    void openObservatory() {
        createObjects(ctx);
        connectObjects(ctx);
        ASSERT_TRUE(modal.messages.empty()) << modal.messages.front();
    }

    double stepSeconds = 0.1;
    long waits = 0;
    std::function<void()> atWait;
};

}  // namespace vantrel::test
