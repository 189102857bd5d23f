#include "app/CommandLine.h"

#include <gmock/gmock.h>

namespace vantrel {
namespace {

using ::testing::HasSubstr;
using ::testing::StartsWith;

TEST(CommandLine, NoArgumentsOpensTheWindow) {
    auto result = parseCommandLine({});
    EXPECT_TRUE(result.openWindow);
    EXPECT_EQ(result.out, "");
    EXPECT_EQ(result.err, "");
}

TEST(CommandLine, VersionAndHelpPrintAndExit) {
    auto version = parseCommandLine({"--version"});
    EXPECT_FALSE(version.openWindow);
    EXPECT_EQ(version.exitCode, 0);
    EXPECT_EQ(version.out, "Vantrel II 2.2.0\n");

    auto help = parseCommandLine({"--help"});
    EXPECT_FALSE(help.openWindow);
    EXPECT_EQ(help.exitCode, 0);
    EXPECT_THAT(help.out, StartsWith("Usage: vantrel2"));
    EXPECT_EQ(help.err, "");
}

TEST(CommandLine, UnknownOrExtraArgumentsGiveUsageOnStandardErrorAndStatus2) {
    for (auto args : {std::vector<std::string>{"--verbose"}, {"file.dat"}, {"--help", "-x"},
                      {"--version", "--help"}}) {
        SCOPED_TRACE(args.back());
        auto result = parseCommandLine(args);
        EXPECT_FALSE(result.openWindow);
        EXPECT_EQ(result.exitCode, 2);
        EXPECT_EQ(result.out, "");
        EXPECT_THAT(result.err, HasSubstr("Usage: vantrel2"));
    }
    EXPECT_THAT(parseCommandLine({"--help", "-x"}).err, StartsWith("vantrel2: unknown option '-x'"));
}

TEST(CommandLine, ExportHorizonTakesExactlyOneFile) {
    auto result = parseCommandLine({"--export-horizon", "/tmp/h.csv"});
    EXPECT_FALSE(result.openWindow);
    EXPECT_EQ(result.exportHorizonPath, "/tmp/h.csv");
    EXPECT_EQ(result.err, "");

    for (auto args : {std::vector<std::string>{"--export-horizon"}, {"--export-horizon", ""},
                      {"--export-horizon", "a", "b"}}) {
        auto bad = parseCommandLine(args);
        EXPECT_EQ(bad.exitCode, 2);
        EXPECT_EQ(bad.exportHorizonPath, "");
        EXPECT_THAT(bad.err, StartsWith("vantrel2: --export-horizon needs one FILE"));
    }
}

TEST(CommandLine, RunTakesExactlyOnePointFile) {
    EXPECT_EQ(parseCommandLine({"--run", "list.dat"}).runPointFile, "list.dat");
    for (auto args : {std::vector<std::string>{"--run"}, {"--run", ""}, {"--run", "a", "b"}}) {
        auto bad = parseCommandLine(args);
        EXPECT_EQ(bad.exitCode, 2);
        EXPECT_EQ(bad.runPointFile, "");
        EXPECT_THAT(bad.err, StartsWith("vantrel2: --run needs one POINTFILE"));
    }
}

}  // namespace
}  // namespace vantrel
