#pragma once
// Mapping runs through the program's own INDI backend against a real
// indiserver in the test's private network: by default INDI's telescope, CCD
// and dome simulators, the CCD simulator drawing catalogue stars through our
// gsc, and astrometry.net solving every frame. Real devices keep real time:
// the clock is the wall clock, and waits sleep.
#include "astrometry/SolveFieldPresence.h"
#include "indi/IndiBackend.h"
#include "indi/MountSky.h"
#include "indiserver/IndiServerHarness.h"
#include "platform/NumberText.h"
#include "support/RunFixture.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <filesystem>
#include <functional>
#include <string>
#include <thread>
#include <vector>

namespace vantrel::test {

constexpr const char* kTelescopeSimulator = "Telescope Simulator";
constexpr const char* kCcdSimulator = "CCD Simulator";
constexpr const char* kDomeSimulator = "Dome Simulator";

// The drivers, and the names of the devices they make that the run uses.
struct IndiObservatory {
    std::vector<std::string> drivers;
    std::string camera;
    std::string dome;  // empty: no dome, and the run does not wait for one
};

inline IndiObservatory simulatorObservatory() {
    return {{"indi_simulator_telescope", "indi_simulator_ccd", "indi_simulator_dome"}, kCcdSimulator, kDomeSimulator};
}

class IndiRunFixture : public RunFixture {
protected:
    explicit IndiRunFixture(IndiObservatory observatory = simulatorObservatory())
        : observatory_(std::move(observatory)), server(observatory_.drivers) {}

    void SetUp() override {
        if (!indiSkipReason().empty()) GTEST_SKIP() << indiSkipReason();
        if (const std::string missing = missingSolver(); !missing.empty()) GTEST_SKIP() << missing;
        ASSERT_NO_FATAL_FAILURE(startObservatory());
        store.setMany(kApp, "Observatory",
                      {{"backend", "indi"},
                       {"indiHost", "127.0.0.1"},
                       {"indiPort", std::to_string(kIndiPort)},
                       {"indiTelescope", kTelescopeSimulator},
                       {"indiCamera", observatory_.camera},
                       {"indiDome", observatory_.dome},
                       {"solver", "astrometry"},
                       {"solveTimeout", "60"}});
        ctx.settingsDialog.imageScale.set("5.36");
        ctx.main.exposure.set("2");
        ctx.settings.waitForDome = !(observatory_.dome.empty());
        stepSeconds = 0;
        clock.time = std::chrono::system_clock::now();
        atWait = [this] {
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
            clock.time = std::chrono::system_clock::now();
            if (atEachWait) atEachWait();
        };
        atEvents = [this] { clock.time = std::chrono::system_clock::now(); };
    }

    // Starts the server and does the observatory's own set-up (setUpDevices),
    // as its owner would once: devices connected, the site, and a 200 mm lens, so the
    // 5.2 um pixels see 5.36" each. The same sky at every run, whatever the
    // time: the site's longitude puts the local sidereal time at kSkyLstDeg
    // as the run starts.
    void startObservatory() {
        ASSERT_EQ(server.start(), "");
        setUpDevices();
    }
    void setUpDevices() {
        std::vector<std::string> devices = {kTelescopeSimulator, observatory_.camera};
        if (!observatory_.dome.empty()) devices.push_back(observatory_.dome);
        for (const std::string& device : devices)
            ASSERT_TRUE(server.setProperty(device + ".CONNECTION.CONNECT=On").ok()) << device;
        const double lst0 = localApparentSiderealDeg(Site{50, 0, 0}, std::chrono::system_clock::now());
        char site[96];
        std::snprintf(site, sizeof site, "Telescope Simulator.GEOGRAPHIC_COORD.LAT;LONG;ELEV=50;%.6f;100",
                      std::fmod(kSkyLstDeg - lst0 + 720.0, 360.0));
        std::vector<std::string> settings = {
            site,
            "Telescope Simulator.TELESCOPE_INFO.TELESCOPE_APERTURE;"
            "TELESCOPE_FOCAL_LENGTH;GUIDER_APERTURE;GUIDER_FOCAL_LENGTH=50;200;50;200"};
        if (observatory_.camera == kCcdSimulator)
            settings.push_back("CCD Simulator.SCOPE_INFO.FOCAL_LENGTH;APERTURE=200;50");
        for (const std::string& setting : settings) ASSERT_TRUE(server.setProperty(setting).ok()) << setting;
        ASSERT_TRUE(server.waitForProperty("Telescope Simulator.GEOGRAPHIC_COORD.LAT", "50"));
    }

    std::string imageFolder() const { return data.path() + "/Vantrel/INDI/Images/"; }
    // Every file in the image folder, partial ones included.
    std::vector<std::string> images() const {
        std::vector<std::string> names;
        std::error_code none;
        for (const auto& e : std::filesystem::directory_iterator(imageFolder(), none))
            names.push_back(e.path().filename().string());
        std::sort(names.begin(), names.end());
        return names;
    }
    double mountNumber(const std::string& element) const {
        return toNumber(server.getProperty("Telescope Simulator.EQUATORIAL_EOD_COORD." + element).value_or(""))
            .value_or(-999);
    }
    indi::IndiSession& session() {
        return dynamic_cast<indi::IndiBackend&>(*ctx.observatory.currentBackend()).session();
    }
    // Asks the server until the property is no longer Busy; its last state.
    std::string stateOnceSettled(const std::string& property) const {
        std::string state;
        for (int i = 0; i < 20; ++i) {
            state = server.getProperty(property + "._STATE").value_or("");
            if (state != "Busy") break;
            std::this_thread::sleep_for(std::chrono::milliseconds(100));
        }
        return state;
    }

    static constexpr const char* kApp = "Corvane Vantrel II";
    static constexpr double kSkyLstDeg = 350;

    IndiObservatory observatory_;
    IndiServer server;
    std::function<void()> atEachWait;
};

}  // namespace vantrel::test
