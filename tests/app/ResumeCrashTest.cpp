// A headless run killed (SIGKILL) at many moments and each time resumed with
// its run journal: every position ends mapped exactly once in the CSV file,
// and the journal agrees with it.
#include "app/HeadlessCommands.h"
#include "points/PointLine.h"
#include "run/RunJournal.h"
#include "support/KilledRun.h"
#include "support/TempDirs.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <map>
#include <random>
#include <set>
#include <sstream>

namespace vantrel::test {
namespace {

std::vector<std::string> fieldsOf(const std::string& line) {
    std::vector<std::string> fields;
    std::istringstream in(line);
    for (std::string field; std::getline(in, field, ',');) fields.push_back(field);
    return fields;
}

std::vector<std::string> linesOf(const std::string& text) {
    std::vector<std::string> lines;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);) {
        if (!line.empty() && line.back() == '\r') line.pop_back();
        if (!line.empty()) lines.push_back(line);
    }
    return lines;
}

TEST(ResumeAfterCrash, KilledRunsResumedMapEveryPositionOnce) {
    TempDir config, data;
    writeAll(config / "Corvane Vantrel II.ini",
             "[Simulator]\ntimeScale=100\nchipWidth=300\nchipHeight=200\nstars=200\n"
             "[Resume]\nmyExposure=1\nCancelTime=\nmyRetries=3\n");
    // Enough points, slowly enough, that every kill meets a run part-way
    // through its list: at 200 times the real pace a fast machine finished
    // the list before the last kill.
    constexpr int kPoints = 200;
    std::string list;
    for (int i = 0; i < kPoints; ++i) list += formatPointLine(i + 1, 20 + 1.6 * i, 30 + (i % 6) * 8) + "\r\n";
    const std::string listFile = data / "list.dat";
    writeAll(listFile, list);

    std::mt19937 random(20260301);  // fixed: the same moments every time
    constexpr int kKills = 30;
    int kills = 0, killedRunning = 0, lastStatus = -1;
    for (int round = 0; round < kKills + 10 && lastStatus != 0; ++round) {
        // The first run is a plain one, every later one resumes.
        const pid_t child = startHeadlessRun(config.path(), data.path(), listFile, round > 0);
        ASSERT_GE(child, 0);
        std::optional<std::chrono::milliseconds> killAfter;
        if (kills < kKills) {
            ++kills;
            killAfter = std::chrono::milliseconds(100 + random() % 600);
        }
        const ChildEnd end = endChild(child, killAfter);
        if (end.killedRunning) ++killedRunning;
        lastStatus = end.exitStatus;
    }
    ASSERT_EQ(lastStatus, 0) << "the last run did not map every point";
    EXPECT_EQ(kills, kKills) << "the list lasted through every kill";
    EXPECT_GT(killedRunning, kKills / 2) << "most kills must meet a running program";

    // Every position mapped once, none mapped twice.
    std::map<long, int> mappedTimes;
    std::set<std::pair<long, std::string>> csvMappings;  // position and image number
    for (const std::string& line : linesOf(readAll(data / "Vantrel/vantrel2.csv"))) {
        if (line.size() > 5 && line.substr(line.size() - 5) == ",True") {
            ++mappedTimes[std::stol(line)];
            const auto fields = fieldsOf(line);
            csvMappings.insert({std::stol(fields[0]), fields[3]});
        }
    }
    ASSERT_EQ(mappedTimes.size(), std::size_t(kPoints));
    for (const auto& [position, times] : mappedTimes) EXPECT_EQ(times, 1) << "position " << position;

    // The last run's unmapped file lists no point line.
    for (const std::string& line : linesOf(readAll(data / "Vantrel/vantrel_unmapped.dat")))
        EXPECT_TRUE(line.rfind("mapNum", 0) == 0 || line.find("Pass #") != std::string::npos || line[0] == '-') << line;

    // One journal, gone on with throughout, finished, every row's last outcome mapped,
    // and never behind the CSV file: each mapped CSV line has its journal line. (A
    // kill between a row's journal line and its CSV line leaves one more journal
    // line, which resuming sees has no CSV line.)
    std::vector<std::filesystem::path> journals;
    for (const auto& entry : std::filesystem::directory_iterator(data / "Vantrel/Runs")) journals.push_back(entry);
    ASSERT_EQ(journals.size(), 1u);
    const JournalReading reading = readJournal(journals[0], kPoints);
    EXPECT_TRUE(reading.finished);
    EXPECT_EQ(reading.unreadable, 0);
    std::map<int, PointState> lastOutcome;
    std::set<std::pair<long, std::string>> journalMappings;
    for (const JournalEntry& entry : reading.entries) {
        lastOutcome[entry.row] = entry.outcome;
        if (entry.outcome == PointState::Mapped) journalMappings.insert({entry.position, entry.image});
    }
    ASSERT_EQ(lastOutcome.size(), std::size_t(kPoints));
    for (const auto& [row, outcome] : lastOutcome) EXPECT_EQ(outcome, PointState::Mapped) << "row " << row;
    for (const auto& mapping : csvMappings)
        EXPECT_TRUE(journalMappings.count(mapping)) << "position " << mapping.first << " image " << mapping.second;
    std::printf("resume after crash: %d of %d kills met a running program\n", killedRunning, kills);
}

}  // namespace
}  // namespace vantrel::test
