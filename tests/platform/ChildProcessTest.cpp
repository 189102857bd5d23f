// Outside programs run as child processes: arguments as a list, output to a
// file, Stop and the time limit ending the child's whole group, and the
// private temporary folder.
#include "platform/ChildProcess.h"

#include "support/Fakes.h"
#include "support/TempDirs.h"

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <csignal>
#include <filesystem>
#include <fstream>
#include <thread>

namespace vantrel::test {
namespace {

class ChildProcessTest : public ::testing::Test {
protected:
    ChildProcessTest() {
        // The pump sleeps a little, as the real one does, so the loop does not spin.
        events.onWait = [] { std::this_thread::sleep_for(std::chrono::milliseconds(1)); };
    }
    ChildResult shell(const std::string& script, std::vector<std::string> more = {}, std::function<bool()> stop = {}) {
        ChildRequest request{"sh", {"-c", script, "sh"}, folder.path(), folder / "output.txt"};
        request.arguments.insert(request.arguments.end(), more.begin(), more.end());
        return runChild(request, events, stop);
    }
    // True while the process exists and is not a zombie.
    static bool running(const std::string& pidText) {
        std::ifstream stat("/proc/" + pidText + "/stat");
        std::string pid, name, state;
        if (!(stat >> pid >> name >> state)) return false;
        return state != "Z";
    }
    // A signal takes effect when the process is next scheduled, which on a
    // busy machine is not at once: give it a generous while.
    static bool ends(const std::string& pidText) {
        for (int i = 0; i < 1000 && running(pidText); ++i) std::this_thread::sleep_for(std::chrono::milliseconds(10));
        return !running(pidText);
    }

    TempDir folder;
    FakeEventPump events;
};

TEST_F(ChildProcessTest, ArgumentsReachTheProgramAsGivenWithoutAShell) {
    const std::vector<std::string> tricky = {"a b", "; touch hacked", "$HOME", "`id`", "*", ""};
    const ChildResult r = shell("for a in \"$@\"; do printf '[%s]\\n' \"$a\"; done > args.txt", tricky);
    ASSERT_EQ(r.ending, ChildEnding::Exited);
    EXPECT_EQ(r.exitCode, 0);
    EXPECT_EQ(readAll(folder / "args.txt"), "[a b]\n[; touch hacked]\n[$HOME]\n[`id`]\n[*]\n[]\n");
    EXPECT_FALSE(std::filesystem::exists(folder / "hacked"));
}

TEST_F(ChildProcessTest, ExitCodeOutputAndWorkingFolder) {
    const ChildResult r = shell("pwd; echo to-error >&2; exit 3");
    EXPECT_EQ(r.ending, ChildEnding::Exited);
    EXPECT_EQ(r.exitCode, 3);
    EXPECT_EQ(readAll(folder / "output.txt"), std::filesystem::canonical(folder.path()).string() + "\nto-error\n");
}

TEST_F(ChildProcessTest, AProgramNotOnThePathIsNotFound) {
    ChildRequest request{"vantrel-no-such-program", {}, folder.path(), ""};
    EXPECT_EQ(runChild(request, events, {}).ending, ChildEnding::NotFound);
}

struct Ending {
    const char* name;
    bool byStop;
    ChildEnding expected;
};

class ChildEndingTest : public ChildProcessTest, public ::testing::WithParamInterface<Ending> {};

// The child starts a helper of its own; both are gone afterwards.
TEST_P(ChildEndingTest, EndsTheWholeGroup) {
    // Stop comes once the helper is running; the time limit leaves it ample time to start.
    auto started = [&] { return std::filesystem::exists(folder / "helper.ready"); };
    auto stop = [&] { return GetParam().byStop && started(); };
    ChildRequest request{
        "sh", {"-c", "sleep 30 & echo $! > helper.pid; touch helper.ready; sleep 30"}, folder.path(), ""};
    request.timeLimit = GetParam().byStop ? std::chrono::milliseconds(600000) : std::chrono::milliseconds(3000);
    const ChildResult r = runChild(request, events, stop);
    EXPECT_EQ(r.ending, GetParam().expected);
    ASSERT_TRUE(started());
    const std::string helper = readAll(folder / "helper.pid");
    EXPECT_TRUE(ends(helper.substr(0, helper.find('\n'))));
}

INSTANTIATE_TEST_SUITE_P(Endings, ChildEndingTest,
                         ::testing::Values(Ending{"Stop", true, ChildEnding::Stopped},
                                           Ending{"TimeLimit", false, ChildEnding::TimedOut}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(TempFolder, IsPrivateAndGoesWithEverythingInIt) {
    std::string path;
    {
        TempFolder temp("vantrel-test-");
        path = temp.path();
        struct stat info {};
        ASSERT_EQ(stat(path.c_str(), &info), 0);
        EXPECT_EQ(info.st_mode & 0777, 0700u);
        std::filesystem::create_directories(path + "/inner");
        writeAll(path + "/inner/file", "x");
    }
    EXPECT_FALSE(std::filesystem::exists(path));
}

}  // namespace
}  // namespace vantrel::test
