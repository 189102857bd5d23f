// Section "Observatory": where the INDI server is and which devices to use;
// section "INDI": what AutoMap does.
#include "indi/IndiSettings.h"

#include "platform/SettingsStore.h"
#include "support/TempDirs.h"

#include <gtest/gtest.h>

namespace vantrel::test {
namespace {

class IndiSettingsTest : public ::testing::Test {
protected:
    void set(const char* key, const char* value) { store.set("Corvane Vantrel II", "Observatory", key, value); }
    IndiSettings load() { return loadIndiSettings(store, problems); }

    TempDir config;
    SettingsStore store{config.path()};
    std::vector<std::string> problems;
};

TEST_F(IndiSettingsTest, DefaultsToTheLoopbackServerAndNoDevices) {
    const IndiSettings s = load();
    EXPECT_EQ(s.host, "127.0.0.1");
    EXPECT_EQ(s.port, 7624);
    EXPECT_EQ(s.telescope + s.camera + s.dome + s.filterWheel, "");
    EXPECT_TRUE(problems.empty());
}

TEST_F(IndiSettingsTest, ReadsTheServerAndTheDeviceNamesAsWritten) {
    set("indiHost", " observatory.local ");
    set("indiPort", "7625");
    set("indiTelescope", "Telescope Simulator");
    set("indiCamera", "CCD Simulator");
    set("indiDome", "Dome Simulator");
    set("indiFilterWheel", "Filter Simulator");
    const IndiSettings s = load();
    EXPECT_EQ(s.host, "observatory.local");
    EXPECT_EQ(s.port, 7625);
    EXPECT_EQ(s.telescope, "Telescope Simulator");
    EXPECT_EQ(s.camera, "CCD Simulator");
    EXPECT_EQ(s.dome, "Dome Simulator");
    EXPECT_EQ(s.filterWheel, "Filter Simulator");
    EXPECT_TRUE(problems.empty());
}

TEST_F(IndiSettingsTest, AnUnusablePortOrHostKeepsTheDefaultAndSaysSo) {
    for (const char* port : {"0", "65536", "76 24", "7624.5", "http"}) {
        SCOPED_TRACE(port);
        set("indiPort", port);
        set("indiHost", "my host");
        problems.clear();
        const IndiSettings s = load();
        EXPECT_EQ(s.port, 7624);
        EXPECT_EQ(s.host, "127.0.0.1");
        ASSERT_EQ(problems.size(), 2u);
        EXPECT_EQ(problems[0],
                  "Observatory setting \"indiHost\" = \"my host\" cannot be used; 127.0.0.1 is used instead.");
        EXPECT_EQ(problems[1], "Observatory setting \"indiPort\" = \"" + std::string(port) +
                                   "\" cannot be used; 7624 is used instead.");
    }
}

// Section "INDI", key "autoMap": record unless "sync" is asked for, in any
// letter case; anything else records and says so.
TEST_F(IndiSettingsTest, AutoMapRecordsUnlessSyncIsAskedFor) {
    struct Case {
        const char* stored;  // nullptr: not in the store
        AutoMapMode mode;
        bool refused;
    };
    const Case cases[] = {
        {nullptr, AutoMapMode::Record, false},  {"record", AutoMapMode::Record, false},
        {"sync", AutoMapMode::Sync, false},     {" Sync ", AutoMapMode::Sync, false},
        {"RECORD", AutoMapMode::Record, false}, {"", AutoMapMode::Record, false},
        {"synced", AutoMapMode::Record, true},  {"on", AutoMapMode::Record, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.stored ? c.stored : "(absent)");
        TempDir folder;
        SettingsStore fresh{folder.path()};
        if (c.stored) fresh.set("Corvane Vantrel II", "INDI", "autoMap", c.stored);
        problems.clear();
        EXPECT_EQ(loadIndiSettings(fresh, problems).autoMap, c.mode);
        if (c.refused) {
            EXPECT_EQ(problems, std::vector<std::string>{"INDI setting \"autoMap\" = \"" + std::string(c.stored) +
                                                         "\" cannot be used; record is used instead."});
        } else {
            EXPECT_EQ(problems, std::vector<std::string>{});
        }
    }
}

}  // namespace
}  // namespace vantrel::test
