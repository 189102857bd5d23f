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
    for (auto args : {std::vector<std::string>{"--verbose"}, {"file.dat"}, {"--help", "-x"}, {"--version", "--help"}}) {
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

    for (auto args :
         {std::vector<std::string>{"--export-horizon"}, {"--export-horizon", ""}, {"--export-horizon", "a", "b"}}) {
        auto bad = parseCommandLine(args);
        EXPECT_EQ(bad.exitCode, 2);
        EXPECT_EQ(bad.exportHorizonPath, "");
        EXPECT_THAT(bad.err, StartsWith("vantrel2: --export-horizon needs one FILE"));
    }
}

TEST(CommandLine, RunTakesExactlyOnePointFile) {
    EXPECT_EQ(parseCommandLine({"--run", "list.dat"}).runPointFile, "list.dat");
    EXPECT_FALSE(parseCommandLine({"--run", "list.dat"}).resume);
    const CommandLineResult resumed = parseCommandLine({"--run", "list.dat", "--resume"});
    EXPECT_EQ(resumed.runPointFile, "list.dat");
    EXPECT_TRUE(resumed.resume);
    EXPECT_THAT(parseCommandLine({"--help"}).out, HasSubstr("  --resume   With --run:"));
    for (auto args :
         {std::vector<std::string>{"--run"}, {"--run", ""}, {"--run", "a", "b"}, {"--run", "a", "--resume", "b"}}) {
        auto bad = parseCommandLine(args);
        EXPECT_EQ(bad.exitCode, 2);
        EXPECT_EQ(bad.runPointFile, "");
        EXPECT_THAT(bad.err, StartsWith("vantrel2: --run needs one POINTFILE"));
    }
}

}  // namespace
}  // namespace vantrel

namespace vantrel {
namespace {

TEST(CommandLine, AnalyseTakesAnOptionalFileAndItsOptions) {
    auto plain = parseCommandLine({"--analyse"});
    ASSERT_TRUE(plain.analyse);
    EXPECT_EQ(plain.analyse->modelFile, "");
    auto full = parseCommandLine({"--analyse", "m.csv", "--exclude", "3,17", "--json", "--terms", "IH,ID"});
    ASSERT_TRUE(full.analyse) << full.err;
    EXPECT_EQ(full.analyse->modelFile, "m.csv");
    EXPECT_EQ(full.analyse->exclude, "3,17");
    EXPECT_EQ(full.analyse->terms, "IH,ID");
    EXPECT_TRUE(full.analyse->json);
    auto suggest = parseCommandLine({"--suggest", "12", "next.dat", "--first", "100", "m.csv"});
    ASSERT_TRUE(suggest.suggest) << suggest.err;
    EXPECT_EQ(suggest.suggest->count, "12");
    EXPECT_EQ(suggest.suggest->exportFile, "next.dat");
    EXPECT_EQ(suggest.suggest->modelFile, "m.csv");
    EXPECT_EQ(suggest.suggest->first, "100");
    auto check = parseCommandLine({"--check-pointing", "20"});
    ASSERT_TRUE(check.checkPointing) << check.err;
    EXPECT_EQ(*check.checkPointing, "20");
    auto checkDefault = parseCommandLine({"--check-pointing"});
    ASSERT_TRUE(checkDefault.checkPointing) << checkDefault.err;
    EXPECT_EQ(*checkDefault.checkPointing, "") << "the command takes its default";
    auto exported = parseCommandLine({"--export-tpoint", "out.dat", "m.csv"});
    ASSERT_TRUE(exported.exportTpoint);
    EXPECT_EQ(exported.exportTpoint->exportFile, "out.dat");
    EXPECT_EQ(exported.exportTpoint->modelFile, "m.csv");
}

TEST(CommandLine, ModelCommandsRefuseWhatTheyCannotUse) {
    struct Case {
        std::vector<std::string> args;
        const char* problem;
    };
    const Case cases[] = {
        {{"--analyse", "--exclude"}, "vantrel2: --exclude needs a value\n"},
        {{"--analyse", "--json", "--json"}, "vantrel2: --json is given twice\n"},
        {{"--analyse", "--terms", "IH", "--terms", "ID"}, "vantrel2: --terms is given twice\n"},
        {{"--analyse", "m.csv", "other.csv"}, "vantrel2: unknown option 'other.csv'\n"},
        {{"--export-tpoint"}, "vantrel2: --export-tpoint needs a FILE and at most one MODELFILE\n"},
        {{"--export-tpoint", "a", "b", "c"}, "vantrel2: --export-tpoint needs a FILE and at most one MODELFILE\n"},
        {{"--suggest", "12"}, "vantrel2: --suggest needs K, an OUTFILE and at most one MODELFILE\n"},
        {{"--suggest", "12", "a", "b", "c"}, "vantrel2: --suggest needs K, an OUTFILE and at most one MODELFILE\n"},
        {{"--suggest", "12", "a", "--first"}, "vantrel2: --first needs a value\n"},
        {{"--suggest", "12", "a", "--last", "3"}, "vantrel2: unknown option '--last'\n"},
        {{"--check-pointing", "12", "13"}, "vantrel2: --check-pointing takes at most one number of points\n"},
        {{"--check-pointing", ""}, "vantrel2: --check-pointing takes at most one number of points\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.args.back());
        auto result = parseCommandLine(c.args);
        EXPECT_FALSE(result.analyse || result.exportTpoint || result.suggest || result.checkPointing);
        EXPECT_EQ(result.exitCode, 2);
        EXPECT_THAT(result.err, ::testing::StartsWith(c.problem));
    }
}

}  // namespace
}  // namespace vantrel
