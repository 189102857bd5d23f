// --import-horizon and --export-horizon with formats, on a store of their own.
#include "app/CommandLine.h"
#include "app/HeadlessCommands.h"
#include "limits/HorizonFormats.h"
#include "platform/SettingsStore.h"
#include "support/TempDirs.h"

#include <gmock/gmock.h>

#include <sstream>

namespace vantrel::test {
namespace {

using ::testing::HasSubstr;
using ::testing::StartsWith;

// Altitudes 0 to 359 of a file in our csv export.
std::vector<int> csvAltitudes(const std::string& text) {
    std::vector<int> altitudes;
    std::istringstream lines(text);
    std::string line;
    while (std::getline(lines, line) && altitudes.size() < 360)
        altitudes.push_back(std::stoi(line.substr(line.find(',') + 1)));
    return altitudes;
}

class HorizonCommands : public ::testing::Test {
protected:
    int importFile(const std::string& path, const std::string& format = "", const std::string& rotation = "") {
        out.str("");
        err.str("");
        return importHorizonCommand(config.path(), {path, format, rotation}, out, err);
    }
    std::string exportText(HorizonFormat format = HorizonFormat::Csv) {
        std::ostringstream exportErr;
        EXPECT_EQ(exportHorizonCommand(config.path(), files / "out", exportErr, format), 0) << exportErr.str();
        return readAll(files / "out");
    }
    std::string sample(const std::string& name) { return std::string(HORIZON_SAMPLES_DIR) + "/" + name; }

    TempDir config, files;
    std::ostringstream out, err;
};

TEST_F(HorizonCommands, ImportStoresTheShapeThatExportGivesBack) {
    ASSERT_EQ(importFile(sample("horizon.csv")), 0) << err.str();
    EXPECT_THAT(out.str(), StartsWith("Horizon limits stored: "));
    EXPECT_THAT(out.str(), HasSubstr(" points from csv"));
    const std::vector<int> original = csvAltitudes(readAll(sample("horizon.csv")));
    const std::vector<int> stored = csvAltitudes(exportText());
    ASSERT_EQ(stored.size(), 360u);
    for (int az = 0; az < 360; ++az) ASSERT_NEAR(stored[az], original[az], 1) << az;

    // Out through another format and in again: within a degree of what was stored.
    writeAll(files / "h.hpts", exportText(HorizonFormat::Hpts));
    ASSERT_EQ(importFile(files / "h.hpts"), 0) << err.str();
    EXPECT_THAT(out.str(), HasSubstr(" points from hpts"));
    const std::vector<int> again = csvAltitudes(exportText());
    for (int az = 0; az < 360; ++az) ASSERT_NEAR(again[az], stored[az], 1) << az;
}

TEST_F(HorizonCommands, NamedFormatAndRotationReachTheReader) {
    ASSERT_EQ(importFile(sample("landscape-zd-rot10.txt"), "landscape-zd", "10"), 0) << err.str();
    EXPECT_NEAR(csvAltitudes(exportText())[220], 35, 1);
    EXPECT_EQ(importFile(sample("landscape-zd-rot10.txt"), "landscape-zd", "ten"), 2);
    EXPECT_EQ(err.str(), "vantrel2: --rotation takes a number of degrees, not 'ten'\n");
}

TEST_F(HorizonCommands, RefusedFileExitsWith2AndLeavesTheStore) {
    ASSERT_EQ(importFile(sample("garden.hpts")), 0) << err.str();
    const std::string before = exportText();
    const std::string store = readAll(config / "Corvane Vantrel II.ini");

    writeAll(files / "bad.hrz", "# tree line\n90 20\n100 2O\n");
    EXPECT_EQ(importFile(files / "bad.hrz"), 2);
    EXPECT_EQ(err.str(), "vantrel2: " + (files / "bad.hrz") + ": line 3: '2O' is not a number\n");
    EXPECT_EQ(out.str(), "");
    EXPECT_EQ(importFile(files / "missing.hrz"), 2);
    EXPECT_THAT(err.str(), HasSubstr("cannot read"));

    EXPECT_EQ(readAll(config / "Corvane Vantrel II.ini"), store);
    EXPECT_EQ(exportText(), before);
}

TEST(HorizonCommandLine, FormatsAreNamedAndCheckedBeforeAnythingRuns) {
    auto imported = parseCommandLine({"--import-horizon", "h.txt", "--format", "landscape", "--rotation", "-5"});
    ASSERT_TRUE(imported.importHorizon);
    EXPECT_EQ(imported.importHorizon->file, "h.txt");
    EXPECT_EQ(imported.importHorizon->format, "landscape");
    EXPECT_EQ(imported.importHorizon->rotation, "-5");

    auto exported = parseCommandLine({"--export-horizon", "h.hpts", "--format", "hpts"});
    EXPECT_EQ(exported.exportHorizonPath, "h.hpts");
    EXPECT_EQ(exported.exportHorizonFormat, "hpts");
    EXPECT_EQ(parseCommandLine({"--export-horizon", "h.csv"}).exportHorizonFormat, "");

    struct Refusal {
        std::vector<std::string> arguments;
        const char* problem;
    };
    for (const Refusal& r : std::vector<Refusal>{
             {{"--import-horizon"}, "--import-horizon needs one FILE"},
             {{"--import-horizon", "a", "b"}, "--import-horizon needs one FILE"},
             {{"--import-horizon", "a", "--format", "tpoint"},
              "unknown horizon format 'tpoint' (hpts, hpts-csv, hrz, mount360, landscape, landscape-zd, csv)"},
             {{"--import-horizon", "a", "--format"}, "--format needs a value"},
             {{"--import-horizon", "a", "--format", "hrz", "--format", "hrz"}, "--format is given twice"},
             {{"--export-horizon", "a", "--rotation", "5"}, "unknown option '--rotation'"},
         }) {
        auto bad = parseCommandLine(r.arguments);
        EXPECT_EQ(bad.exitCode, 2);
        EXPECT_FALSE(bad.importHorizon);
        EXPECT_EQ(bad.exportHorizonPath, "");
        EXPECT_THAT(bad.err, StartsWith(std::string("vantrel2: ") + r.problem + "\n")) << r.problem;
    }
}

}  // namespace
}  // namespace vantrel::test
