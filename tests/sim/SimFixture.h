#pragma once
// A simulated observatory on a fake clock, with its settings in a fresh store
// and its data folder in a fresh folder. Tests move time with advance().
#include "devices/ObjectFactory.h"
#include "platform/AutomationError.h"
#include "platform/SettingsStore.h"
#include "sim/SimBackend.h"
#include "support/Fakes.h"
#include "support/TempDirs.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace vantrel::test {

class SimFixture : public ::testing::Test {
public:
    SimFixture() {
        using namespace std::chrono;
        clock.time = sys_days{year{2026} / March / 20} + hours{22};
        // Plain defaults for exact numbers: no hidden error, real-time clock.
        std::vector<std::pair<std::string, std::string>> plain = {{"timeScale", "1"}, {"readoutSeconds", "2"}};
        for (const char* term : {"IH", "ID", "CH", "NP", "MA", "ME", "noise"}) plain.emplace_back(term, "0");
        store.setMany("Corvane Vantrel II", "Simulator", plain);
    }

    void setting(const std::string& key, const std::string& value) {
        store.set("Corvane Vantrel II", "Simulator", key, value);
    }

    sim::SimBackend& backend() {
        if (!backend_)
            backend_ = std::make_unique<sim::SimBackend>(
                store, clock, dataFolder(), [this](const std::string& m) { reports.push_back(m); }, &events,
                [this] { return solveStopRequested && solveStopRequested(); });
        return *backend_;
    }
    sim::SimObservatory& world() { return backend().observatory(); }
    std::string dataFolder() const { return data.path() + "/Vantrel"; }

    // Moves real (fake) time on by `seconds`.
    void advance(double seconds) {
        clock.time +=
            std::chrono::duration_cast<std::chrono::system_clock::duration>(std::chrono::duration<double>(seconds));
    }

    std::unique_ptr<TelescopeObject> telescope() {
        auto t = backend().createTelescope(progids::Tele6);
        t->Connect();
        return t;
    }
    std::unique_ptr<CameraObject> camera() {
        auto c = backend().createCamera(progids::Camera);
        c->Connect();
        c->AutoSaveOn(1);
        c->AutoSavePrefix("MAP");
        c->exposureTime(10);
        return c;
    }
    std::unique_ptr<ImageObject> image() { return backend().createImage(progids::Image); }
    std::unique_ptr<DomeObject> dome() {
        auto d = backend().createDome(progids::Dome);
        d->Connect();
        return d;
    }

    // Slews and waits for arrival.
    void slewAndWait(TelescopeObject& t, double az, double alt) {
        t.Asynchronous(0);
        t.SlewToAzAlt(az, alt, "");
    }
    // Takes an image synchronously and returns it attached.
    std::unique_ptr<ImageObject> exposeAndAttach(CameraObject& c) {
        c.lAsynchronous(0);
        c.takeImage();
        auto i = image();
        i->AttachToActive();
        return i;
    }

    TempDir config;
    TempDir data;
    SettingsStore store{config.path()};
    FakeClock clock;
    std::vector<std::string> reports;
    // What a real plate solve waits with, and what stops it.
    FakeEventPump events;
    std::function<bool()> solveStopRequested;

private:
    std::unique_ptr<sim::SimBackend> backend_;
};

// The number of the AutomationError that `action` raises; 0 when none.
inline std::int32_t errorNumber(const std::function<void()>& action, std::string* description = nullptr) {
    try {
        action();
    } catch (const AutomationError& e) {
        if (description) *description = e.description();
        return e.number();
    }
    return 0;
}

inline constexpr double kArcsec = 1.0 / 3600.0;
inline constexpr double kPi = 3.14159265358979323846;

// Angular separation in arc seconds between two RA (hours) / Dec (degrees) positions.
inline double separationArcsec(double ra1, double dec1, double ra2, double dec2) {
    const double d2r = kPi / 180.0;
    double a1 = ra1 * 15 * d2r, a2 = ra2 * 15 * d2r, d1 = dec1 * d2r, d2 = dec2 * d2r;
    double c = std::sin(d1) * std::sin(d2) + std::cos(d1) * std::cos(d2) * std::cos(a1 - a2);
    return std::acos(std::min(1.0, c)) / d2r * 3600.0;
}

}  // namespace vantrel::test
