#include "app/CommandLine.h"
#include "app/HeadlessCommands.h"

#include "support/TempDirs.h"

#include <gmock/gmock.h>
#include <cstdlib>
#include <sstream>

namespace vantrel::test {
namespace {

using ::testing::HasSubstr;
using ::testing::StartsWith;

class GenerateCommandTest : public ::testing::Test {
protected:
    GenerateCommandTest() {
        setenv("appdata", data.path().c_str(), 1);
        unsetenv("APPDATA");
    }
    // Parses the arguments as the program does and runs the command.
    int generate(std::vector<std::string> arguments) {
        arguments.insert(arguments.begin(), {"--generate", outFile});
        CommandLineResult parsed = parseCommandLine(arguments);
        if (!parsed.generate) {
            err << parsed.err;
            return parsed.exitCode;
        }
        return generateCommand(config.path(), *parsed.generate, err);
    }
    std::vector<std::string> lines() const {
        std::vector<std::string> result;
        std::string text = readAll(outFile);
        for (std::size_t start = 0, end; (end = text.find("\r\n", start)) != std::string::npos; start = end + 2)
            result.push_back(text.substr(start, end - start));
        return result;
    }
    std::string storeText() const { return readAll(config / "Corvane Vantrel II.ini"); }

    TempDir config, data;
    std::string outFile = data / "list.dat";
    std::ostringstream err;
};

TEST_F(GenerateCommandTest, DefaultsWriteThe174PointColumnGrid) {
    ASSERT_EQ(generate({}), 0) << err.str();
    std::vector<std::string> written = lines();
    ASSERT_EQ(written.size(), 174u);
    EXPECT_EQ(written[0], "Map #  0                5.0000000       20.0000000");
    EXPECT_EQ(written[173], "Map #  173            343.3333333       27.3333333");
    EXPECT_THAT(err.str(), HasSubstr("Using list; 174 points.\n"));
}

TEST_F(GenerateCommandTest, OptionsOverTheRememberedValues) {
    writeAll(config / "Corvane Vantrel II.ini", "[resume]\ndensity=30\nchkALTFirst=0\n");
    const std::string before = storeText();
    // Remembered: row grid of density 30; given: high az below the meridian and a cluster.
    ASSERT_EQ(generate({"--high-az", "150", "--init", "1", "--init-radius", "2"}), 0) << err.str();
    std::vector<std::string> written = lines();
    ASSERT_GT(written.size(), 2u);
    EXPECT_EQ(written[0], "Map #  0              150.0000000       20.0000000");
    // The file carries no list-view suffix for the cluster.
    for (const std::string& line : written) EXPECT_EQ(line.size(), 50u) << line;
    EXPECT_EQ(storeText(), before);  // only read
}

TEST_F(GenerateCommandTest, RefusedValuesGiveTheDialogsMessagesAndStatusTwo) {
    EXPECT_EQ(generate({"--density", "25", "--low-alt", "15", "--high-alt", "89", "--low-az", "1", "--high-az", "359"}),
              2);
    EXPECT_EQ(err.str(),
              "'High Alt limit' is too large. Must be 85 or less. Cannot create points list.\n"
              "'Low AZ limit' is too small. Must be 5 or greater. Cannot create points list.\n"
              "'High AZ limit' is too large. Must be 354 or less. Cannot create points list.\n");
    EXPECT_FALSE(std::filesystem::exists(outFile));
}

TEST_F(GenerateCommandTest, NoListMadeGivesStatusTwo) {
    EXPECT_EQ(generate({"--low-alt", "80", "--high-alt", "50"}), 2);
    EXPECT_THAT(err.str(), HasSubstr("ERROR #380: Invalid property value"));
    EXPECT_THAT(err.str(), HasSubstr("An error occured while creating the list of points."));
    EXPECT_FALSE(std::filesystem::exists(outFile));
}

TEST_F(GenerateCommandTest, FileThatCannotBeWrittenGivesStatusTwo) {
    outFile = data / "no-such-folder/list.dat";
    EXPECT_EQ(generate({}), 2);
    EXPECT_THAT(err.str(), HasSubstr("vantrel2: cannot write " + outFile));
}

TEST_F(GenerateCommandTest, StoredMeridianClearanceIsInForce) {
    writeAll(config / "Corvane Vantrel II.ini", "[Resume]\nmyMeridianClearance=30\n");
    ASSERT_EQ(generate({}), 0) << err.str();
    std::vector<std::string> written = lines();
    ASSERT_FALSE(written.empty());
    // The first column goes up from 20 to at most 89 - 30.
    EXPECT_EQ(written[0].substr(22), " 30.0000000       20.0000000");
    for (const std::string& line : written) EXPECT_LE(std::stod(line.substr(39)), 59.0) << line;
}

TEST(GenerateCommandLine, OptionsAreCheckedBeforeAnythingRuns) {
    struct Case {
        std::vector<std::string> arguments;
        const char* problem;
    };
    const Case cases[] = {
        {{"--generate"}, "vantrel2: --generate needs an OUTFILE"},
        {{"--generate", "--density", "20"}, "vantrel2: --generate needs an OUTFILE"},
        {{"--generate", "out.dat", "--density"}, "vantrel2: --density needs a value"},
        {{"--generate", "out.dat", "--speed", "3"}, "vantrel2: unknown option '--speed'"},
        {{"--generate", "out.dat", "--init", "yes"}, "vantrel2: --init takes 0 or 1, not 'yes'"},
        {{"--generate", "out.dat", "--density", "20", "--density", "30"}, "vantrel2: --density is given twice"},
    };
    for (const Case& c : cases) {
        CommandLineResult result = parseCommandLine(c.arguments);
        EXPECT_EQ(result.exitCode, 2) << c.problem;
        EXPECT_FALSE(result.generate) << c.problem;
        EXPECT_THAT(result.err, StartsWith(std::string(c.problem) + "\n"));
    }
    CommandLineResult good = parseCommandLine({"--generate", "out.dat", "--east-first", "0", "--density", "4.5"});
    ASSERT_TRUE(good.generate);
    EXPECT_EQ(good.generate->outFile, "out.dat");
    EXPECT_EQ(good.generate->options,
              (std::vector<std::pair<std::string, std::string>>{{"east-first", "0"}, {"density", "4.5"}}));
}

}  // namespace
}  // namespace vantrel::test
