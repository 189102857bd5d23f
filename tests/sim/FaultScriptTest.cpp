#include "sim/FaultScript.h"

#include "platform/AutomationError.h"

#include <gmock/gmock.h>
#include <algorithm>
#include <cmath>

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
    FaultScript script =
        FaultScript::parse("Telescope.SlewToAzAlt@2=0x80040005; camera.takeimage=-5 ;TheSky.Connect@1", problems);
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

// Which of `calls` calls of Object.Member fail, as a string of 0 and 1.
std::string failurePattern(FaultScript& script, const char* object, const char* member, int calls) {
    std::string pattern;
    for (int i = 0; i < calls; ++i) pattern += failure(script, object, member) != 0 ? '1' : '0';
    return pattern;
}

FaultScript parsedCleanly(const std::string& text, std::uint64_t seed = 1) {
    std::vector<std::string> problems;
    FaultScript script = FaultScript::parse(text, problems, seed);
    EXPECT_THAT(problems, IsEmpty()) << text;
    return script;
}

TEST(SimRandomFaults, MalformedRateEntriesAreReportedAndSkipped) {
    struct Case {
        const char* entry;
        const char* why;
    };
    const Case cases[] = {
        {"Camera.takeImage%0", "above 0, at most 100"},
        {"Camera.takeImage%-1", "above 0, at most 100"},
        {"Camera.takeImage%100.5", "above 0, at most 100"},
        {"Camera.takeImage%", "above 0, at most 100"},
        {"Camera.takeImage%x", "above 0, at most 100"},
        {"Camera.takeImage%1@2", "either @N or %P"},
        {"Camera.takeImage@2%1", "either @N or %P"},
        {"Mount.Connect%1", "Dome or *"},
        {"**.Connect%1", "Dome or *"},
        {"Camera.%1", "not a name"},
        {"Camera.take*%1", "not a name"},
        {"Image.Stall%1", "only Telescope, Camera and Dome"},
        {"TheSky.Stall%1", "only Telescope, Camera and Dome"},
        {"Camera.SlewError%1=5", "SlewError belongs to Telescope"},
        {"Telescope.SlewError%1", "SlewError belongs to Telescope"},
        {"*.SlewError%1", "SlewError belongs to Telescope"},
        {"*.Stall", "need @N or %P"},
        {"Camera.takeImage%1=0x1FFFFFFFF", "decimal or 0x hexadecimal"},
    };
    for (const Case& c : cases) {
        std::vector<std::string> problems;
        FaultScript script = FaultScript::parse(c.entry, problems);
        ASSERT_EQ(problems.size(), 1u) << c.entry;
        EXPECT_THAT(problems[0], HasSubstr(std::string("\"") + c.entry + "\" ignored")) << c.entry;
        EXPECT_THAT(problems[0], HasSubstr(c.why)) << c.entry;
        EXPECT_TRUE(script.empty()) << c.entry;
    }
}

TEST(SimRandomFaults, TheSameSeedFailsTheSameCallsAndAnotherSeedOthers) {
    const std::string text = "Telescope.GetAzAlt%20";
    FaultScript first = parsedCleanly(text, 7), again = parsedCleanly(text, 7), other = parsedCleanly(text, 8);
    const std::string pattern = failurePattern(first, "Telescope", "GetAzAlt", 200);
    EXPECT_EQ(failurePattern(again, "Telescope", "GetAzAlt", 200), pattern);
    EXPECT_NE(failurePattern(other, "Telescope", "GetAzAlt", 200), pattern);
    EXPECT_NE(pattern.find('1'), std::string::npos);
    EXPECT_NE(pattern.find('0'), std::string::npos);
}

TEST(SimRandomFaults, ADrawDoesNotDependOnCallsOfOtherMembers) {
    FaultScript quiet = parsedCleanly("*.*%10", 3), busy = parsedCleanly("*.*%10", 3);
    const std::string pattern = failurePattern(quiet, "Camera", "takeImage", 300);
    std::string interleaved;
    for (int i = 0; i < 300; ++i) {
        failure(busy, "Telescope", "GetAzAlt");
        failure(busy, "Dome", "IsSlewComplete");
        interleaved += failure(busy, "Camera", "takeImage") != 0 ? '1' : '0';
    }
    EXPECT_EQ(interleaved, pattern);
}

TEST(SimRandomFaults, TheRateIsRoughlyHonoured) {
    struct Case {
        const char* entry;
        double percent;
    };
    for (const Case& c : {Case{"Camera.takeImage%1", 1}, Case{"Camera.takeImage%12.5", 12.5},
                          Case{"Camera.takeImage%50", 50}, Case{"Camera.takeImage%100", 100}}) {
        FaultScript script = parsedCleanly(c.entry, 42);
        const int calls = 100000;
        int failed = 0;
        for (int i = 0; i < calls; ++i) failed += failure(script, "Camera", "takeImage") != 0;
        const double expected = calls * c.percent / 100;
        // Binomial: the bound is over five standard deviations, with a floor.
        const double bound = std::max(25.0, 5 * std::sqrt(expected * (1 - c.percent / 100)));
        EXPECT_NEAR(failed, expected, bound) << c.entry;
    }
}

TEST(SimRandomFaults, RandomErrorsCarryTheirNumberAndName) {
    FaultScript script = parsedCleanly("Dome.GetAzEl%100=0x80040005");
    EXPECT_EQ(failure(script, "Dome", "GetAzEl"), static_cast<std::int32_t>(0x80040005u));
    try {
        script.call("Dome", "GetAzEl");
        FAIL();
    } catch (const AutomationError& error) {
        EXPECT_EQ(error.description(), "Simulated fault: Dome.GetAzEl call 2");
    }
}

TEST(SimRandomFaults, WildcardsCoverEveryObjectAndEveryErrorMember) {
    // "*" as the member: every member of that object, but not its behaviours.
    FaultScript camera = parsedCleanly("Camera.*%100");
    EXPECT_NE(failure(camera, "Camera", "takeImage"), 0);
    EXPECT_NE(failure(camera, "Camera", "BinX"), 0);
    EXPECT_EQ(failure(camera, "Telescope", "GetAzAlt"), 0);
    EXPECT_FALSE(camera.nextMotion("Camera").stall);

    // "*" as the object: that member of every object.
    FaultScript connect = parsedCleanly("*.Connect%100=-7");
    for (const char* object : {"TheSky", "Telescope", "Camera", "Image", "Dome"})
        EXPECT_EQ(failure(connect, object, "Connect"), -7) << object;
    EXPECT_EQ(failure(connect, "Telescope", "Disconnect"), 0);

    // A wildcard's error names the member really called.
    FaultScript every = parsedCleanly("*.*%100");
    try {
        every.call("Telescope", "SlewToAzAlt");
        FAIL();
    } catch (const AutomationError& error) {
        EXPECT_EQ(error.description(), "Simulated fault: Telescope.SlewToAzAlt call 1");
    }
    EXPECT_FALSE(every.nextMotion("Telescope").stall);
    EXPECT_FALSE(every.nextMotion("Telescope").slewError);
}

TEST(SimRandomFaults, RandomBehavioursStallAndFailSlews) {
    FaultScript stalls = parsedCleanly("*.Stall%100");
    for (const char* object : {"Telescope", "Camera", "Dome"}) EXPECT_TRUE(stalls.nextMotion(object).stall) << object;
    EXPECT_FALSE(stalls.nextMotion("Telescope").slewError);

    FaultScript slews = parsedCleanly("*.SlewError%100=17");
    const FaultScript::Behaviour slew = slews.nextMotion("Telescope");
    ASSERT_TRUE(slew.slewError);
    EXPECT_EQ(*slew.slewError, 17);
    EXPECT_FALSE(slews.nextMotion("Dome").slewError);

    // Each object's moves draw on their own: a tenth of 2,000 with a generous bound.
    FaultScript some = parsedCleanly("Telescope.Stall%10;Camera.Stall%10", 5);
    int telescope = 0, camera = 0, dome = 0;
    for (int i = 0; i < 2000; ++i) {
        telescope += some.nextMotion("Telescope").stall;
        camera += some.nextMotion("Camera").stall;
        dome += some.nextMotion("Dome").stall;
    }
    EXPECT_NEAR(telescope, 200, 70);
    EXPECT_NEAR(camera, 200, 70);
    EXPECT_EQ(dome, 0);
}

TEST(SimRandomFaults, EveryFaultFiredIsTold) {
    FaultScript script = parsedCleanly("Telescope.GetAzAlt@2;Camera.Stall@1;Telescope.SlewError@1=5");
    std::vector<std::string> told;
    script.onFired([&](const std::string& what) { told.push_back(what); });
    failure(script, "Telescope", "GetAzAlt");
    failure(script, "Telescope", "GetAzAlt");
    script.nextMotion("Camera");
    script.nextMotion("Telescope");
    script.nextMotion("Telescope");
    EXPECT_THAT(told, ElementsAre("Telescope.GetAzAlt call 2", "Camera.Stall move 1", "Telescope.SlewError move 1"));
}

}  // namespace
}  // namespace vantrel::sim
