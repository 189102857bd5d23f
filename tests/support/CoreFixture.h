#pragma once
// A whole core with no window: a store in a fresh folder, "appdata" pointing
// at a fresh data folder, and scripted seams.
#include "app/Backends.h"
#include "platform/SettingsStore.h"
#include "state/Context.h"
#include "support/Fakes.h"
#include "support/TempDirs.h"

#include <gtest/gtest.h>
#include <cstdlib>
#include <memory>

namespace vantrel::test {

class CoreFixture : public ::testing::Test {
protected:
    CoreFixture() {
        setenv("appdata", data.path().c_str(), 1);
        unsetenv("APPDATA");
        addObservatoryBackends(ctx);
    }

    // Stores a key of section "Resume" before the context reads it.
    void stored(std::string_view key, std::string_view value) { store.set("Corvane Vantrel II", "Resume", key, value); }
    std::string storedValue(std::string_view key) { return store.get("Corvane Vantrel II", "Resume", key, "<absent>"); }
    std::string dataFolder() const { return data.path() + "/Vantrel/"; }

    TempDir config;
    TempDir data;
    SettingsStore store{config.path()};
    FakeModal modal;
    FakeEventPump events;
    FakeClipboard clipboard;
    FakeWindows windows;
    FakeClock clock;
    Context ctx{store, Seams{modal, events, clipboard, windows, clock}};
};

}  // namespace vantrel::test
