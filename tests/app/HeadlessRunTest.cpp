#include "app/CommandLine.h"
#include "app/HeadlessCommands.h"

#include "observatory/ImageFiles.h"
#include "points/PointLine.h"
#include "support/TempDirs.h"

#include <gmock/gmock.h>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <random>
#include <regex>
#include <sstream>

namespace vantrel::test {
namespace {

using ::testing::HasSubstr;

class HeadlessRunTest : public ::testing::Test {
protected:
    HeadlessRunTest() {
        setenv("appdata", data.path().c_str(), 1);
        unsetenv("APPDATA");
        // A fast simulated sky, so the run takes a moment of real time.
        writeAll(config / "Corvane Vantrel II.ini",
                 "[Simulator]\ntimeScale=2000\n[Resume]\nmyExposure=2\nCancelTime=\n");
    }
    std::string list(int count) {
        std::string text;
        for (int i = 0; i < count; ++i) text += formatPointLine(i + 1, 150 + 10 * i, 40 + 5 * i) + "\r\n";
        writeAll(data / "list.dat", text);
        return data / "list.dat";
    }
    int run(const std::string& pointFile) { return runCommand(config.path(), pointFile, out, err); }

    TempDir config, data;
    std::ostringstream out, err;
};

TEST_F(HeadlessRunTest, ACompleteRunExitsZeroAndItsOutputIsTheLog) {
    EXPECT_EQ(run(list(3)), 0) << err.str();
    const std::string first = "TheSky object created. (TheSky)\r\n";
    ASSERT_THAT(out.str(), ::testing::StartsWith(first));
    EXPECT_EQ(out.str().substr(first.size()), readAll(data / "Vantrel/vantrel2.log"));
    EXPECT_THAT(out.str(), HasSubstr("Mapped 3 points.\r\n\r\nMapping complete.\r\n"));
    EXPECT_THAT(err.str(), HasSubstr("Using file: 3 points.\n"));
}

// The budget's parts are simulated seconds: together they are the run's
// simulated time, the real time it took times the time scale (the program's
// start and end, outside the run, are a small part of it at this scale).
TEST_F(HeadlessRunTest, TheTimeBudgetLineAddsUpToTheRunsSimulatedTime) {
    const double scale = 50;
    writeAll(config / "Corvane Vantrel II.ini",
             "[Simulator]\ntimeScale=50\nsolveSeconds=1\n[Resume]\nmyExposure=2\nCancelTime=\n");
    const std::string points = list(6);
    const auto before = std::chrono::steady_clock::now();
    ASSERT_EQ(run(points), 0) << err.str();
    const double simulated = std::chrono::duration<double>(std::chrono::steady_clock::now() - before).count() * scale;
    std::smatch m;
    const std::string text = err.str();
    ASSERT_TRUE(
        std::regex_search(text, m,
                          std::regex("\nTime: slew (\\d+) s, dome (\\d+) s, settle (\\d+) s, exposure (\\d+) s, "
                                     "read-out (\\d+) s, solve (\\d+) s, other (\\d+) s; ([0-9.]+) s a point\\.\n")))
        << text;
    double parts = 0;
    for (int i = 1; i <= 7; ++i) parts += std::stod(m[i]);
    EXPECT_NEAR(parts, simulated, 0.05 * simulated);
    EXPECT_NEAR(std::stod(m[8]), parts / 6, 0.5);
    // 2 s exposed and, at the least, 2 s read out and 1 s solving each point.
    EXPECT_GE(std::stod(m[4]), 12);
    EXPECT_GE(std::stod(m[5]), 12);
    EXPECT_GE(std::stod(m[6]), 6);
    EXPECT_EQ(out.str().find("Time:"), std::string::npos) << "the log is unchanged";
}

TEST_F(HeadlessRunTest, PointsLeftOpenExitOne) {
    writeAll(config / "Corvane Vantrel II.ini",
             "[Simulator]\ntimeScale=2000\nfaults=TheSky.AutoMap\n[Resume]\nmyExposure=2\nmyRetries=1\nCancelTime=\n");
    EXPECT_EQ(run(list(2)), 1);
    EXPECT_THAT(err.str(), HasSubstr("Mapping failure Position #1"));
}

TEST_F(HeadlessRunTest, AListThatCannotBeReadOrIsEmptyExitsTwo) {
    EXPECT_EQ(run(data / "missing.dat"), 2);
    EXPECT_THAT(err.str(), HasSubstr("File not opened. Error: There was an error opening file with OpenTextFile."));
    writeAll(data / "empty.dat", "");
    EXPECT_EQ(run(data / "empty.dat"), 2);
}

TEST_F(HeadlessRunTest, AnErrorBoxEndsItWithFour) {
    writeAll(data / "blank.dat", "\r\n");
    EXPECT_EQ(run(data / "blank.dat"), 4);
    EXPECT_THAT(err.str(), HasSubstr("An error occured. Details: \r\n  ERROR #13: Type mismatch"));
}

TEST_F(HeadlessRunTest, TheSimulatorKeepsOnlyItsNewestPictures) {
    writeAll(config / "Corvane Vantrel II.ini",
             "[Simulator]\ntimeScale=2000\nkeepImages=5\n[Resume]\nmyExposure=2\nCancelTime=\n");
    const std::string images = data / "Vantrel/Images";
    std::filesystem::create_directories(images);
    const std::vector<std::string> others = {"notes.txt", "MAP.00000003.FITS", "OTHER.00000001.FIT"};
    for (const std::string& name : others) writeAll(images + "/" + name, "mine");
    writeAll(images + "/MAP.00000007.FIT", "an older run's picture");

    std::string points;
    for (int i = 0; i < 20; ++i) points += formatPointLine(i + 1, 100 + 10 * i, 30 + 5 * (i % 10)) + "\r\n";
    writeAll(data / "twenty.dat", points);
    EXPECT_EQ(run(data / "twenty.dat"), 0) << err.str();
    std::vector<std::string> kept;
    for (int n = 23; n <= 27; ++n) kept.push_back(images + "/MAP.000000" + std::to_string(n) + ".FIT");
    EXPECT_EQ(numberedImages(images, "MAP"), kept) << "the five newest of 8 to 27, numbered on from the 7 there";
    for (const std::string& name : others) EXPECT_EQ(readAll(images + "/" + name), "mine") << name;
}

// The positions a run's output visits, in order.
std::vector<int> visited(const std::string& output) {
    std::vector<int> positions;
    const std::regex position("Position #([0-9]+):");
    for (auto it = std::sregex_iterator(output.begin(), output.end(), position); it != std::sregex_iterator(); ++it)
        positions.push_back(std::stoi((*it)[1]));
    return positions;
}

class HeadlessResumeTest : public HeadlessRunTest {
protected:
    int resume(const std::string& pointFile) {
        out.str("");
        err.str("");
        return runCommand(config.path(), pointFile, out, err, true);
    }
};

TEST_F(HeadlessResumeTest, AFinishedListHasNothingToResumeAndTheCsvStaysAsItWas) {
    const std::string points = list(3);
    ASSERT_EQ(run(points), 0) << err.str();
    const std::string csv = readAll(data / "Vantrel/vantrel2.csv");
    ASSERT_EQ(visited(out.str()), (std::vector<int>{1, 2, 3}));

    EXPECT_EQ(resume(points), 0) << err.str();
    EXPECT_THAT(err.str(), ::testing::ContainsRegex("\nThis list was completely mapped on "
                                                    "[0-9]{4}-[0-9]{2}-[0-9]{2} [0-9]{2}:[0-9]{2}:[0-9]{2}; "
                                                    "nothing to resume.\n"));
    EXPECT_THAT(visited(out.str()), ::testing::IsEmpty());
    EXPECT_THAT(out.str(), ::testing::Not(HasSubstr("Pass #")));
    EXPECT_EQ(readAll(data / "Vantrel/vantrel2.csv"), csv);
}

// A blank line abandons the night at its row; mended, the list goes on after
// the points already mapped, each position in the CSV once.
TEST_F(HeadlessResumeTest, AListMendedAfterABlankLineGoesOnWithTheRowsLeft) {
    std::string text;
    for (int i = 0; i < 4; ++i)
        text += (i == 2 ? std::string() : formatPointLine(i + 1, 150 + 10 * i, 40 + 5 * i)) + "\r\n";
    writeAll(data / "night.dat", text);
    ASSERT_EQ(run(data / "night.dat"), 4);
    ASSERT_EQ(visited(out.str()), (std::vector<int>{1, 2}));

    list(4);  // the same points with the blank line filled in
    std::filesystem::rename(data / "list.dat", data / "night.dat");
    EXPECT_EQ(resume(data / "night.dat"), 0) << err.str();
    EXPECT_THAT(err.str(), HasSubstr("\nContinuing the run journal of this list before it was changed: 1 line differs; "
                                     "2 of 4 points done on the lines that did not change.\n"));
    EXPECT_EQ(visited(out.str()), (std::vector<int>{3, 4}));
    std::vector<std::string> positions;
    std::istringstream csv(readAll(data / "Vantrel/vantrel2.csv"));
    for (std::string line; std::getline(csv, line);) positions.push_back(line.substr(0, line.find(',')));
    EXPECT_EQ(positions, (std::vector<std::string>{"1", "2", "3", "4"}));
}

// 64 KiB of random bytes, then the lines that keep the run short. --generate
// tells of the damaged file on standard error; --run tells the same.
TEST_F(HeadlessRunTest, ADamagedSettingsFileIsToldAsGenerateTellsIt) {
    std::mt19937 random(45);
    std::string garbage(64 * 1024, '\0');
    for (char& byte : garbage) byte = static_cast<char>(random() & 0xff);
    const std::string store = garbage + "\n[Simulator]\ntimeScale=2000\n[Resume]\nmyExposure=2\nCancelTime=\n";
    const std::string ini = "/Corvane Vantrel II.ini";

    TempDir generateConfig;
    writeAll(generateConfig.path() + ini, store);
    std::ostringstream generateErr;
    EXPECT_EQ(generateCommand(generateConfig.path(), GenerateRequest{data / "made.dat", {}}, generateErr), 0);
    std::string told = generateErr.str().substr(0, generateErr.str().find('\n') + 1);
    ASSERT_THAT(told, ::testing::StartsWith("Settings file \"" + generateConfig.path() + ini + "\": "));
    ASSERT_THAT(told, HasSubstr("unreadable lines ignored; a copy of the file was kept as"));
    for (std::size_t at; (at = told.find(generateConfig.path())) != std::string::npos;)
        told.replace(at, generateConfig.path().size(), config.path());

    writeAll(config.path() + ini, store);
    EXPECT_EQ(run(list(2)), 0) << err.str();
    EXPECT_THAT(err.str(), HasSubstr(told));
    EXPECT_EQ(err.str().find(told), err.str().rfind(told)) << "told once";
    EXPECT_EQ(readAll(config.path() + ini + ".bad"), store);
}

}  // namespace
}  // namespace vantrel::test
