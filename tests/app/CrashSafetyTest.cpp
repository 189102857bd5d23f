// A headless run killed (SIGKILL) at random moments, many times: the
// settings store is always a whole file, and the log, CSV and unmapped-points
// files hold only complete lines, but for at most a partial last line.
#include "app/HeadlessCommands.h"

#include "platform/SettingsStore.h"
#include "points/PointLine.h"
#include "support/KilledRun.h"
#include "support/TempDirs.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <random>
#include <sstream>

namespace vantrel::test {
namespace {

// Every line but perhaps the last ends with CR LF.
void expectCompleteLinesButTheLast(const std::string& path, int round) {
    if (!std::filesystem::exists(path)) return;
    const std::string text = readAll(path);
    for (std::size_t at = text.find('\n'); at != std::string::npos; at = text.find('\n', at + 1))
        ASSERT_TRUE(at > 0 && text[at - 1] == '\r') << path << " after round " << round << ": a broken line";
    // A CR may only be followed by LF, or end the text (a line cut there).
    for (std::size_t at = text.find('\r'); at != std::string::npos; at = text.find('\r', at + 1))
        ASSERT_TRUE(at + 1 == text.size() || text[at + 1] == '\n') << path << " after round " << round;
}

// An INI text of whole lines: sections and key=value lines only.
void expectWholeStore(const std::string& path, const std::string& before, int round) {
    const std::string text = readAll(path);
    ASSERT_FALSE(text.empty()) << "round " << round;
    ASSERT_EQ(text.back(), '\n') << "store cut short after round " << round;
    std::istringstream lines(text);
    for (std::string line; std::getline(lines, line);) {
        if (!line.empty() && line.back() == '\r') line.pop_back();
        if (line.empty()) continue;
        const bool section = line.front() == '[' && line.back() == ']';
        ASSERT_TRUE(section || line.find('=') != std::string::npos) << "round " << round << ": " << line;
    }
    // Every line of the old file is still there (the run only adds and rewrites).
    std::istringstream old(before);
    for (std::string line; std::getline(old, line);) {
        if (line.find("timeScale") != std::string::npos) {
            EXPECT_NE(text.find(line), std::string::npos) << line;
        }
    }
    // Opening it finds nothing broken.
    SettingsStore reopened(std::filesystem::path(path).parent_path());
    std::string problem;
    reopened.setProblemHandler([&](const std::string& p) { problem = p; });
    reopened.get("Corvane Vantrel II", "Resume", "myExposure", "");
    EXPECT_EQ(problem, "") << "round " << round;
}

int countFromEnvironment(const char* name, int fallback) {
    const char* text = std::getenv(name);
    return text && std::atoi(text) > 0 ? std::atoi(text) : fallback;
}

TEST(CrashSafety, KilledRunsLeaveWholeFiles) {
    TempDir config, data;
    const std::string store = config / "Corvane Vantrel II.ini";
    writeAll(store, "[Simulator]\ntimeScale=3000\n[Resume]\nmyExposure=1\nCancelTime=\nmyRetries=2\n");
    std::string list;
    for (int i = 0; i < 8; ++i) list += formatPointLine(i + 1, 120 + 15 * i, 35 + 4 * i) + "\r\n";
    const std::string listFile = data / "list.dat";
    writeAll(listFile, list);

    std::mt19937 random(20261215);  // fixed: the same moments every time
    // VANTREL_KILLS=400 for a longer run.
    const int kKills = countFromEnvironment("VANTREL_KILLS", 40);
    int killedRunning = 0;
    for (int round = 0; round < kKills; ++round) {
        const std::string before = readAll(store);
        // Early moments (start-up writes the store) as often as later ones.
        const int delayMs = round % 2 == 0 ? static_cast<int>(random() % 60) : static_cast<int>(random() % 1500);
        const pid_t child = startHeadlessRun(config.path(), data.path(), listFile);
        ASSERT_GE(child, 0);
        if (endChild(child, std::chrono::milliseconds(delayMs)).killedRunning) ++killedRunning;
        expectWholeStore(store, before, round);
        for (const char* name : {"vantrel2.log", "vantrel2.csv", "vantrel_unmapped.dat"})
            expectCompleteLinesButTheLast(data / ("Vantrel/" + std::string(name)), round);
        if (HasFatalFailure()) return;
    }
    // Most kills must have met a running program, or the test shows nothing.
    EXPECT_GT(killedRunning, kKills / 2);
    RecordProperty("killsOfARunningProgram", killedRunning);
    std::printf("crash safety: %d of %d kills met a running program\n", killedRunning, kKills);
}

}  // namespace
}  // namespace vantrel::test
