// solve-field run for one image, with a stand-in program on the PATH: the
// solution read back, no solution, solve-field missing, Stop and the time
// limit; the private folder is gone afterwards in every case. A hinted
// search that finds nothing is made once more, wider or blind.
#include "solve/AstrometrySolver.h"

#include "platform/AutomationError.h"
#include "platform/AutomationErrors.h"
#include "support/FakeSolveFieldOnPath.h"
#include "support/Fakes.h"
#include "support/TempDirs.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <optional>
#include <thread>

namespace vantrel::test {
namespace {

class AstrometrySolverTest : public ::testing::Test {
protected:
    AstrometrySolverTest() {
        events.onWait = [] { std::this_thread::sleep_for(std::chrono::milliseconds(1)); };
    }
    SolveFieldResult solve(std::function<bool()> stop = {}) { return solveWithAstrometry(request, events, stop); }
    std::string argument(const std::string& option) const { return solveField.argument(option); }
    // A call that must fail with `number`; gives its description.
    std::string failure(std::int32_t number, std::function<bool()> stop = {}) {
        try {
            solve(stop);
        } catch (const AutomationError& e) {
            EXPECT_EQ(e.number(), number) << e.description();
            return e.description();
        }
        ADD_FAILURE() << "no failure";
        return "";
    }
    void expectFolderGone() {
        const std::string folder = argument("--dir");
        ASSERT_NE(folder, "<none>");
        EXPECT_FALSE(std::filesystem::exists(folder)) << folder;
    }

    FakeSolveFieldOnPath solveField;
    FakeEventPump events;
    AstrometryRequest request{"/data/MAP.00000012.FIT", 8, std::pair{83.5, -5.25}, 60};
};

TEST_F(AstrometrySolverTest, ReadsTheSolutionAndTheMatchedStarsAndRemovesItsFolder) {
    setenv("FAKE_SOLVE_ANGLE", "12.5", 1);
    setenv("FAKE_SOLVE_STARS", "37", 1);
    const SolveFieldResult r = solve();
    EXPECT_DOUBLE_EQ(r.wcs.crval1, 83.5);
    EXPECT_DOUBLE_EQ(r.wcs.crval2, -5.25);
    EXPECT_NEAR(r.wcs.scale(), 8, 1e-9);
    EXPECT_NEAR(r.wcs.northAngle(), 12.5, 1e-9);
    EXPECT_EQ(r.matched.size(), 37u);
    EXPECT_EQ(argument("--"), "/data/MAP.00000012.FIT");
    EXPECT_EQ(argument("--cpulimit"), "60");
    expectFolderGone();
}

TEST_F(AstrometrySolverTest, NoSolutionIsTheNoSolutionError) {
    setenv("FAKE_SOLVE_MODE", "none", 1);
    EXPECT_NE(failure(errnum::NoSolution).find("No astrometric solution for /data/MAP.00000012.FIT"),
              std::string::npos);
    expectFolderGone();
}

TEST_F(AstrometrySolverTest, StopAndTheTimeLimitEndTheSolve) {
    setenv("FAKE_SOLVE_MODE", "hang", 1);
    // Stop once the stand-in has written all its arguments (the image comes last).
    auto running = [&] { return argument("--") == request.imagePath; };
    EXPECT_NE(failure(errnum::NoSolution, running).find("was stopped"), std::string::npos);
    expectFolderGone();

    request.timeLimitSeconds = 2;
    EXPECT_EQ(failure(errnum::NoSolution), "No solution within 2 seconds for /data/MAP.00000012.FIT.");
    expectFolderGone();
}

TEST_F(AstrometrySolverTest, AMissingSolveFieldSaysWhatToInstall) {
    TempDir empty;
    setenv("PATH", empty.path().c_str(), 1);
    const std::string text = failure(errnum::SolverMissing);
    EXPECT_NE(text.find("apt-get install astrometry.net"), std::string::npos) << text;
}

// The stand-in finds nothing with a hint unless its radius reaches 7
// degrees: a mount that far off.
TEST_F(AstrometrySolverTest, AHintedSearchThatFindsNothingIsMadeOnceMoreWiderOrBlind) {
    struct Case {
        const char* name;
        bool hinted;
        std::optional<double> retryRadius;
        int calls;
        const char* secondRadius;  // "<none>": blind
        bool solved;
    };
    const Case cases[] = {
        {"wide enough", true, 8, 2, "8", true},
        {"blind", true, 0, 2, "<none>", true},
        {"wider but not enough", true, 6, 2, "6", false},
        {"no wider than the first", true, 4, 1, "", false},
        {"no second search asked for", true, std::nullopt, 1, "", false},
        {"no hint: the first search was blind", false, 8, 1, "", true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        FakeSolveFieldOnPath fresh;
        setenv("FAKE_SOLVE_REACH", "7", 1);
        request.raDecHint = c.hinted ? std::optional(std::pair{83.5, -5.25}) : std::nullopt;
        request.retryRadiusDeg = c.retryRadius;
        if (c.solved) {
            EXPECT_NO_THROW(solveWithAstrometry(request, events, {}));
        } else {
            try {
                solveWithAstrometry(request, events, {});
                ADD_FAILURE() << "solved";
            } catch (const AutomationError& e) {
                EXPECT_EQ(e.number(), errnum::NoSolution);
                EXPECT_EQ(e.description(), "No astrometric solution for /data/MAP.00000012.FIT (solve-field exit 0).");
            }
        }
        ASSERT_EQ(fresh.calls(), c.calls);
        if (c.hinted) {
            EXPECT_EQ(fresh.argument("--radius", 1), "5");
            EXPECT_EQ(fresh.argument("--ra", 1), "83.5");
        }
        if (c.calls == 2) {
            EXPECT_EQ(fresh.argument("--radius", 2), c.secondRadius);
            EXPECT_EQ(fresh.argument("--ra", 2), c.secondRadius == std::string("<none>") ? "<none>" : "83.5");
            EXPECT_EQ(fresh.argument("--scale-low", 2), "7.2");
            EXPECT_EQ(fresh.argument("--", 2), request.imagePath);
            EXPECT_NE(fresh.argument("--dir", 2), fresh.argument("--dir", 1)) << "a private folder each";
            EXPECT_FALSE(std::filesystem::exists(fresh.argument("--dir", 1)));
            EXPECT_FALSE(std::filesystem::exists(fresh.argument("--dir", 2)));
        }
    }
}

// Stop, the time limit and a missing solve-field end the solve as they did:
// no second search.
TEST_F(AstrometrySolverTest, StopTheTimeLimitAndAMissingSolveFieldAreNotSearchedAgain) {
    request.retryRadiusDeg = 0;
    setenv("FAKE_SOLVE_MODE", "hang", 1);
    auto running = [&] { return argument("--") == request.imagePath; };
    EXPECT_NE(failure(errnum::NoSolution, running).find("was stopped"), std::string::npos);
    EXPECT_EQ(solveField.calls(), 1);

    request.timeLimitSeconds = 2;
    EXPECT_EQ(failure(errnum::NoSolution), "No solution within 2 seconds for /data/MAP.00000012.FIT.");
    EXPECT_EQ(solveField.calls(), 2);  // this one and the stopped one

    // Stop pressed while a first search finds nothing.
    setenv("FAKE_SOLVE_MODE", "none", 1);
    const int before = solveField.calls();
    EXPECT_NE(failure(errnum::NoSolution, [&] { return solveField.calls() > before; }).find("was stopped"),
              std::string::npos);
    EXPECT_EQ(solveField.calls(), before + 1);

    TempDir empty;
    setenv("PATH", empty.path().c_str(), 1);
    EXPECT_NE(failure(errnum::SolverMissing).find("apt-get install astrometry.net"), std::string::npos);
}

}  // namespace
}  // namespace vantrel::test
