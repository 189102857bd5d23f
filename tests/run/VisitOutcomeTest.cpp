#include "run/StepSequence.h"
#include "run/VisitOutcome.h"

#include <gmock/gmock.h>

#include <string>
#include <vector>

using namespace vantrel;
using Kind = VisitOutcome::Kind;

// The row state a visit leaves whatever order its findings came in: a
// failure outweighs everything, then out of bounds, then the north angle,
// then the star count.
TEST(VisitOutcomeTest, TheWeightiestFindingDecidesTheRowState) {
    struct Case {
        const char* name;
        std::vector<Kind> findings;
        PointState state;
    };
    for (const Case& c : {
             Case{"nothing found", {}, PointState::Mapped},
             Case{"stars", {Kind::StarsRejected}, PointState::RejectedStars},
             Case{"north angle then stars",
                  {Kind::NorthAngleRejected, Kind::StarsRejected},
                  PointState::RejectedNorthAngle},
             Case{"stars then a failed write", {Kind::StarsRejected, Kind::Failed}, PointState::Failed},
             Case{"out of bounds then a failed read", {Kind::OutOfBounds, Kind::Failed}, PointState::Failed},
             Case{"failed then out of bounds", {Kind::Failed, Kind::OutOfBounds}, PointState::Failed},
             Case{"out of bounds alone", {Kind::OutOfBounds}, PointState::Skipped},
         }) {
        SCOPED_TRACE(c.name);
        VisitOutcome outcome;
        for (Kind k : c.findings) outcome.note(k);
        EXPECT_EQ(pointState(outcome.kind), c.state);
        EXPECT_EQ(outcome.toImage(), c.findings.empty());
    }
}

TEST(VisitOutcomeTest, TheFirstReportIsKept) {
    VisitOutcome outcome;
    outcome.fail();  // a device step that reported itself
    outcome.fail("Slew failure Position #3");
    outcome.fail("Mapping failure Position #3");
    EXPECT_TRUE(outcome.failed());
    EXPECT_EQ(outcome.report, "Slew failure Position #3");
}

// Each failed step is handed on, and the steps after it still run.
TEST(StepSequenceTest, LaterStepsRunAfterAFailureAndEachFailureIsHandled) {
    std::vector<std::string> seen;
    const StepSequence steps([&](const AutomationError& e) { seen.push_back("failed " + e.description()); });
    steps.step([&] { seen.push_back("one"); });
    steps.step([&]() { throw AutomationError(91, "two"); });
    steps.step([&] { seen.push_back("three"); });
    steps.step([&]() { throw AutomationError(5, "four"); });
    EXPECT_THAT(seen, ::testing::ElementsAre("one", "failed two", "three", "failed four"));
}
