#include "platform/AutomationError.h"
#include "platform/SettingsStore.h"
#include "sim/SimBackend.h"
#include "sim/SimConfig.h"
#include "support/Fakes.h"
#include "support/TempDirs.h"

#include <gtest/gtest.h>

namespace vantrel::test {
namespace {

class SimConfigTest : public ::testing::Test {
protected:
    void setting(const std::string& key, const std::string& value) {
        store.set("Corvane Vantrel II", "Simulator", key, value);
    }
    sim::SimConfig load() { return sim::loadSimConfig(store, "/data/Vantrel", problems); }

    TempDir folder;
    SettingsStore store{folder.path()};
    std::vector<std::string> problems;
};

TEST_F(SimConfigTest, EmptySectionGivesTheDefaultsWithoutMessages) {
    sim::SimConfig c = load();
    sim::SimConfig defaults;
    EXPECT_TRUE(problems.empty());
    EXPECT_EQ(c.timeScale, defaults.timeScale);
    EXPECT_EQ(c.latitude, defaults.latitude);
    EXPECT_EQ(c.mountType, "fork");
    EXPECT_EQ(c.slewRate, defaults.slewRate);
    EXPECT_EQ(c.chipWidth, defaults.chipWidth);
    EXPECT_EQ(c.terms, defaults.terms);
    EXPECT_EQ(c.seed, defaults.seed);
    EXPECT_TRUE(c.filters.empty());
    EXPECT_EQ(c.imageFolder, "/data/Vantrel/Images/");
    EXPECT_EQ(c.faults, "");
    EXPECT_EQ(c.flipSeconds, 60);
    EXPECT_EQ(c.slitWidth, 0);
}

TEST_F(SimConfigTest, UsableValuesAreTaken) {
    setting("timeScale", "50");
    setting("latitude", "-33.5");
    setting("longitude", "149.07");
    setting("mountType", " GEM ");
    setting("slewRate", "2.5");
    setting("chipWidth", "3000.0");
    setting("filters", " L, R ,,G ");
    setting("stars", "0");
    setting("northAngle", "-90");
    setting("ID", "-300");
    setting("HCEC", "12.5");
    setting("seed", "18446744073709551615");
    setting("imageFolder", "/tmp/pictures");
    setting("faults", "Telescope.Park=5");
    setting("readoutSeconds", "0");
    setting("noise", "");  // blank: not set
    setting("flipSeconds", "90");
    setting("slitWidth", "15");
    sim::SimConfig c = load();
    EXPECT_TRUE(problems.empty()) << problems.front();
    EXPECT_EQ(c.timeScale, 50);
    EXPECT_EQ(c.latitude, -33.5);
    EXPECT_EQ(c.longitude, 149.07);
    EXPECT_EQ(c.mountType, "gem");
    EXPECT_EQ(c.slewRate, 2.5);
    EXPECT_EQ(c.chipWidth, 3000);
    EXPECT_EQ(c.filters, (std::vector<std::string>{"L", "R", "G"}));
    EXPECT_EQ(c.stars, 0);
    EXPECT_EQ(c.northAngle, 270);
    EXPECT_EQ(c.terms[model::termIndex(model::Term::ID)], -300);
    EXPECT_EQ(c.terms[model::termIndex(model::Term::HCEC)], 12.5);
    EXPECT_EQ(c.seed, 18446744073709551615ull);
    EXPECT_EQ(c.imageFolder, "/tmp/pictures/");
    EXPECT_EQ(c.faults, "Telescope.Park=5");
    EXPECT_EQ(c.readoutSeconds, 0);
    EXPECT_EQ(c.noise, sim::SimConfig{}.noise);
    EXPECT_EQ(c.flipSeconds, 90);
    EXPECT_EQ(c.slitWidth, 15);
}

struct Nonsense {
    const char* key;
    const char* value;
    const char* usedInstead;
};

class SimConfigNonsenseTest : public SimConfigTest, public ::testing::WithParamInterface<Nonsense> {};

TEST_P(SimConfigNonsenseTest, FallsBackToTheDefaultNamingTheKey) {
    const Nonsense& n = GetParam();
    setting(n.key, n.value);
    sim::SimConfig c = load();
    ASSERT_EQ(problems.size(), 1u);
    EXPECT_EQ(problems[0], std::string("Simulator setting \"") + n.key + "\" = \"" + n.value + "\" cannot be used; " +
                               n.usedInstead + " is used instead.");
    sim::SimConfig defaults;
    defaults.imageFolder = c.imageFolder;
    EXPECT_EQ(c.slewRate, defaults.slewRate);
    EXPECT_EQ(c.chipWidth, defaults.chipWidth);
    EXPECT_EQ(c.latitude, defaults.latitude);
    EXPECT_EQ(c.mountType, defaults.mountType);
    EXPECT_EQ(c.timeScale, defaults.timeScale);
    EXPECT_EQ(c.pixelScale, defaults.pixelScale);
    EXPECT_EQ(c.seed, defaults.seed);
}

INSTANTIATE_TEST_SUITE_P(Sim, SimConfigNonsenseTest,
                         ::testing::Values(Nonsense{"slewRate", "-3", "4"}, Nonsense{"slewRate", "fast", "4"},
                                           Nonsense{"domeRate", "0", "3"}, Nonsense{"timeScale", "0", "20"},
                                           Nonsense{"pixelScale", "0", "1.77"}, Nonsense{"pixelScale", "1,5", "1.77"},
                                           Nonsense{"chipWidth", "0", "1530"}, Nonsense{"chipHeight", "0", "1020"},
                                           Nonsense{"chipWidth", "12.5", "1530"}, Nonsense{"latitude", "95", "51.48"},
                                           Nonsense{"latitude", "-90.5", "51.48"},
                                           Nonsense{"mountType", "dobson", "fork"}, Nonsense{"stars", "-1", "60"},
                                           Nonsense{"noise", "-2", "3"}, Nonsense{"readoutSeconds", "-1", "2"},
                                           Nonsense{"seed", "-1", "1"}, Nonsense{"seed", "1e3", "1"},
                                           Nonsense{"IH", "NaN", "120"}, Nonsense{"DAF", "2'", "0"},
                                           Nonsense{"parkAlt", "120", "30"}, Nonsense{"minAltitude", "abc", "0"},
                                           Nonsense{"flipSeconds", "-5", "60"}, Nonsense{"slitWidth", "360", "0"},
                                           Nonsense{"slitWidth", "wide", "0"}));

TEST_F(SimConfigTest, EveryBadKeyGetsItsOwnMessage) {
    setting("chipWidth", "0");
    setting("chipHeight", "0");
    setting("mountType", "alt-az");
    load();
    EXPECT_EQ(problems.size(), 3u);
}

TEST(SimBackendConfigTest, ReportsSettingProblemsAndMalformedFaultsThenRuns) {
    TempDir folder, data;
    SettingsStore store{folder.path()};
    store.set("Corvane Vantrel II", "Simulator", "slewRate", "-3");
    store.set("Corvane Vantrel II", "Simulator", "faults", "Telescope.Park@x; Telescope.Connect@2=7");
    FakeClock clock;
    std::vector<std::string> reports;
    sim::SimBackend backend(store, clock, data.path() + "/Vantrel/",
                            [&](const std::string& m) { reports.push_back(m); });
    ASSERT_EQ(reports.size(), 2u);
    EXPECT_NE(reports[0].find("\"slewRate\""), std::string::npos);
    EXPECT_NE(reports[1].find("Telescope.Park@x"), std::string::npos);
    // The well-formed entry still works.
    auto telescope = backend.createTelescope("TheSky6.RASCOMTele");
    telescope->Connect();
    EXPECT_THROW(telescope->Connect(), AutomationError);
    EXPECT_EQ(backend.observatory().config().slewRate, 4);
    EXPECT_EQ(backend.observatory().config().imageFolder, data.path() + "/Vantrel/Images/");
}

}  // namespace
}  // namespace vantrel::test
