#include "app/HeadlessCommands.h"

#include "points/PointLine.h"
#include "support/TempDirs.h"

#include <cstdlib>
#include <gmock/gmock.h>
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
        writeAll(config / "Corvane Vantrel II.ini", "[Simulator]\ntimeScale=2000\n[Resume]\nmyExposure=2\nCancelTime=\n");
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

}  // namespace
}  // namespace vantrel::test
