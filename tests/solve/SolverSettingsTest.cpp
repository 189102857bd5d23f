// Section "Observatory": which solver, and its time limit.
#include "solve/SolverSettings.h"

#include "platform/SettingsStore.h"
#include "support/TempDirs.h"

#include <gtest/gtest.h>

namespace vantrel::test {
namespace {

struct Case {
    const char* solver;
    const char* timeout;
    SolverKind kind;
    int seconds;
    const char* problem;  // "" when none
};

class SolverSettingsTest : public ::testing::TestWithParam<Case> {};

TEST_P(SolverSettingsTest, ReadsOrFallsBackWithAMessage) {
    const Case& c = GetParam();
    TempDir config;
    SettingsStore store{config.path()};
    if (*c.solver) store.set("Corvane Vantrel II", "Observatory", "solver", c.solver);
    if (*c.timeout) store.set("Corvane Vantrel II", "Observatory", "solveTimeout", c.timeout);
    std::vector<std::string> problems;
    const SolverSettings settings = loadSolverSettings(store, problems);
    EXPECT_EQ(settings.kind, c.kind);
    EXPECT_EQ(settings.timeoutSeconds, c.seconds);
    if (*c.problem) {
        ASSERT_EQ(problems.size(), 1u);
        EXPECT_EQ(problems[0], c.problem);
    } else {
        EXPECT_TRUE(problems.empty()) << problems.front();
    }
}

INSTANTIATE_TEST_SUITE_P(
    Observatory, SolverSettingsTest,
    ::testing::Values(Case{"", "", SolverKind::Simulated, 60, ""},
                      Case{"astrometry", "30", SolverKind::Astrometry, 30, ""},
                      Case{" Astrometry ", "", SolverKind::Astrometry, 60, ""},
                      Case{"simulated", "3600", SolverKind::Simulated, 3600, ""},
                      Case{"astap", "", SolverKind::Simulated, 60,
                           "Observatory setting \"solver\" = \"astap\" cannot be used; simulated is used instead."},
                      Case{"astrometry", "0", SolverKind::Astrometry, 60,
                           "Observatory setting \"solveTimeout\" = \"0\" cannot be used; 60 is used instead."},
                      Case{"astrometry", "2.5", SolverKind::Astrometry, 60,
                           "Observatory setting \"solveTimeout\" = \"2.5\" cannot be used; 60 is used instead."},
                      Case{"astrometry", "3601", SolverKind::Astrometry, 60,
                           "Observatory setting \"solveTimeout\" = \"3601\" cannot be used; 60 is used instead."},
                      Case{"astrometry", "soon", SolverKind::Astrometry, 60,
                           "Observatory setting \"solveTimeout\" = \"soon\" cannot be used; 60 is used instead."}));

}  // namespace
}  // namespace vantrel::test
