#include "sim/FaultScript.h"

#include "platform/AutomationError.h"

#include <gmock/gmock.h>

namespace vantrel::sim {
namespace {

using ::testing::ElementsAre;
using ::testing::HasSubstr;
using ::testing::IsEmpty;

// The number the call raised, or 0 when it did not fail.
std::int32_t failure(FaultScript& script, const char* object, const char* member) {
    try {
        script.call(object, member);
        return 0;
    } catch (const AutomationError& error) {
        return error.number();
    }
}

TEST(SimFaultScript, ErrorsFireOnTheirCallOnly) {
    std::vector<std::string> problems;
    FaultScript script = FaultScript::parse(
        "Telescope.SlewToAzAlt@2=0x80040005; camera.takeimage=-5 ;TheSky.Connect@1", problems);
    EXPECT_THAT(problems, IsEmpty());

    EXPECT_EQ(failure(script, "Telescope", "SlewToAzAlt"), 0);
    EXPECT_EQ(failure(script, "Telescope", "SlewToAzAlt"), static_cast<std::int32_t>(0x80040005u));
    EXPECT_EQ(failure(script, "Telescope", "SlewToAzAlt"), 0);
    // Without @N every call fails; names compare without case.
    EXPECT_EQ(failure(script, "Camera", "takeImage"), -5);
    EXPECT_EQ(failure(script, "Camera", "takeImage"), -5);
    EXPECT_EQ(failure(script, "TheSky", "Connect"), static_cast<std::int32_t>(0x80004005u));
    EXPECT_EQ(failure(script, "TheSky", "Connect"), 0);
    // Other members keep their own counts.
    EXPECT_EQ(failure(script, "Telescope", "Abort"), 0);
}

TEST(SimFaultScript, TheErrorNamesTheFault) {
    std::vector<std::string> problems;
    FaultScript script = FaultScript::parse("Dome.Connect", problems);
    try {
        script.call("Dome", "Connect");
        FAIL();
    } catch (const AutomationError& error) {
        EXPECT_THAT(error.description(), HasSubstr("Dome.Connect"));
    }
}

TEST(SimFaultScript, MotionBehaviourCountsSlewsAndExposures) {
    std::vector<std::string> problems;
    FaultScript script =
        FaultScript::parse("Telescope.SlewError@2=5;Telescope.Stall@3;Camera.Stall@1;Dome.Stall@2", problems);
    EXPECT_THAT(problems, IsEmpty());
    auto first = script.nextMotion("Telescope");
    EXPECT_FALSE(first.slewError);
    EXPECT_FALSE(first.stall);
    auto second = script.nextMotion("Telescope");
    ASSERT_TRUE(second.slewError);
    EXPECT_EQ(*second.slewError, 5);
    EXPECT_TRUE(script.nextMotion("Telescope").stall);
    EXPECT_TRUE(script.nextMotion("Camera").stall);
    EXPECT_FALSE(script.nextMotion("Dome").stall);
    EXPECT_TRUE(script.nextMotion("Dome").stall);
    // Behaviour entries never raise errors.
    EXPECT_EQ(failure(script, "Telescope", "Stall"), 0);
}

TEST(SimFaultScript, MalformedEntriesAreReportedAndSkipped) {
    std::vector<std::string> problems;
    FaultScript script = FaultScript::parse(
        "Mount.Connect;Telescope;Telescope.@1;Camera.takeImage@0;Camera.takeImage@x;Dome.Connect=12z;"
        "Image.Stall@1;Telescope.SlewError@1;Telescope.Stall;Camera.Connect=0x1FFFFFFFF;;  ;Dome.Connect@2",
        problems);
    EXPECT_EQ(problems.size(), 10u);
    for (const auto& p : problems) EXPECT_THAT(p, ::testing::StartsWith("Simulator fault \""));
    EXPECT_THAT(problems[0], HasSubstr("Mount.Connect"));
    // The good entry after them still works.
    EXPECT_EQ(failure(script, "Dome", "Connect"), 0);
    EXPECT_NE(failure(script, "Dome", "Connect"), 0);
}

}  // namespace
}  // namespace vantrel::sim
