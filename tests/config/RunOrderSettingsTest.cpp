// Section "Run" of the store: the shortest visiting order and the settling
// time after a pier flip.
#include "config/RunOrderSettings.h"

#include "platform/SettingsStore.h"
#include "support/TempDirs.h"

#include <gtest/gtest.h>

namespace vantrel::test {
namespace {

struct StoredCase {
    const char* shortestOrder;  // nullptr: missing
    const char* flipSettleTime;
    bool on;
    int seconds;
};

class RunOrderStored : public ::testing::TestWithParam<StoredCase> {
protected:
    TempDir config;
    SettingsStore store{config.path()};
};

TEST_P(RunOrderStored, ReadsWhatCanBeUsedAndDefaultsTheRest) {
    const StoredCase& c = GetParam();
    if (c.shortestOrder) store.set("Corvane Vantrel II", "Run", "shortestOrder", c.shortestOrder);
    if (c.flipSettleTime) store.set("Corvane Vantrel II", "Run", "flipSettleTime", c.flipSettleTime);
    const RunOrderSettings settings = loadRunOrder(store);
    EXPECT_EQ(settings.shortestOrder, c.on);
    EXPECT_EQ(settings.flipSettleSeconds, c.seconds);
}

INSTANTIATE_TEST_SUITE_P(RunOrder, RunOrderStored,
                         ::testing::Values(StoredCase{nullptr, nullptr, false, 0}, StoredCase{"1", "90", true, 90},
                                           StoredCase{"0", "0", false, 0}, StoredCase{"yes", "2.5", false, 0},
                                           StoredCase{"1", "-1", true, 0}, StoredCase{"1", "3601", true, 0},
                                           StoredCase{"1", "3600", true, 3600}, StoredCase{"1", "abc", true, 0}));

TEST(RunOrderSaved, WritesBothKeysAndReadsThemBack) {
    TempDir config;
    SettingsStore store(config.path());
    saveRunOrder(store, RunOrderSettings{true, 120});
    EXPECT_EQ(store.get("Corvane Vantrel II", "Run", "shortestOrder", ""), "1");
    EXPECT_EQ(store.get("Corvane Vantrel II", "Run", "flipSettleTime", ""), "120");
    saveRunOrder(store, RunOrderSettings{false, 0});
    SettingsStore reread(config.path());
    EXPECT_EQ(reread.get("Corvane Vantrel II", "Run", "shortestOrder", ""), "0");
    EXPECT_FALSE(loadRunOrder(reread).shortestOrder);
}

// The informative order and the stopping sigma: what cannot be used is off.
TEST(RunOrderStopping, ReadsASigmaFrom0To3600AndTheInformativeChoice) {
    struct Case {
        const char* stopAtSigma;  // nullptr: missing
        double sigma;
    };
    const Case cases[] = {{nullptr, 0}, {"1.5", 1.5}, {"0", 0}, {"3600", 3600}, {"3600.5", 0},
                          {"-1", 0},    {"abc", 0},   {"", 0},  {"nan", 0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.stopAtSigma ? c.stopAtSigma : "missing");
        TempDir config;
        SettingsStore store(config.path());
        if (c.stopAtSigma) store.set("Corvane Vantrel II", "Run", "stopAtSigma", c.stopAtSigma);
        EXPECT_DOUBLE_EQ(loadRunOrder(store).stopAtSigma, c.sigma);
    }
    TempDir config;
    SettingsStore store(config.path());
    EXPECT_FALSE(loadRunOrder(store).informativeOrder);
    RunOrderSettings settings;
    settings.informativeOrder = true;
    settings.stopAtSigma = 1.5;
    saveRunOrder(store, settings);
    EXPECT_EQ(store.get("Corvane Vantrel II", "Run", "informativeOrder", ""), "1");
    EXPECT_EQ(store.get("Corvane Vantrel II", "Run", "stopAtSigma", ""), "1.5");
    const RunOrderSettings reread = loadRunOrder(SettingsStore(config.path()));
    EXPECT_TRUE(reread.informativeOrder);
    EXPECT_DOUBLE_EQ(reread.stopAtSigma, 1.5);
}

}  // namespace
}  // namespace vantrel::test
