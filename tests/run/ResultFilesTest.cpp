#include "run/ResultFiles.h"

#include "platform/AutomationError.h"
#include "support/CoreFixture.h"

#include <gmock/gmock.h>
#include <filesystem>

namespace vantrel::test {
namespace {

using ::testing::ElementsAre;
using ::testing::IsEmpty;

class ResultFilesTest : public CoreFixture {
protected:
    ResultFilesTest() {
        std::filesystem::create_directories(csvFolder());
        std::filesystem::create_directories(unmappedFolder());
        ctx.settings.csvFolder = csvFolder() + "/";
        ctx.settings.unmappedFolder = unmappedFolder() + "/";
        for (int row = 0; row < 8; ++row) ctx.points[row] = PointRow{"Map #  " + std::to_string(row) + " line", false};
    }
    std::string csvFolder() const { return data / "csv"; }
    std::string unmappedFolder() const { return data / "unmapped"; }
    std::string csvFile() const { return csvFolder() + "/vantrel2.csv"; }
    std::string unmappedFile() const { return unmappedFolder() + "/vantrel_unmapped.dat"; }

    static CsvRecord record(long number, bool mapped) {
        return CsvRecord{number, " 30.2500000", "  45.5000000 ", "00000123", 57, "", 5.5, -12.25, mapped};
    }
    const std::string header = "mapNum,Alt,Az,imgNumber,numStars,northAngle,RA,Dec,isMapped\r\n";
    const std::string dashes = std::string(84, '-') + "\r\n";
    std::string section(int pass) {
        return dashes + "Unmapped Points, Pass #" + std::to_string(pass) + "\r\n" + dashes;
    }
};

TEST(CsvLine, NineFieldsWithSpacesKeptAndPlainNumbers) {
    CsvRecord r{7, " 30.2500000", "  45.5000000 ", "00000123", 57, "", 5.5, -12.25, true};
    EXPECT_EQ(csvLine(r), "7, 30.2500000,  45.5000000 ,00000123,57,,5.5,-12.25,True");
    r.northAngle = "181.237";
    r.ra = 2.0 / 3.0;
    r.dec = 45;
    r.isMapped = false;
    EXPECT_EQ(csvLine(r), "7, 30.2500000,  45.5000000 ,00000123,57,181.237,0.666666666666667,45,False");
}

TEST_F(ResultFilesTest, CsvLinesFollowTheLinesOfEarlierRuns) {
    writeAll(csvFile(), "1,a,b,c,1,,1,1,True\r\n");
    writeCsvLine(ctx, record(7, true));
    writeCsvLine(ctx, record(8, false));
    EXPECT_EQ(readAll(csvFile()),
              "1,a,b,c,1,,1,1,True\r\n"
              "7, 30.2500000,  45.5000000 ,00000123,57,,5.5,-12.25,True\r\n"
              "8, 30.2500000,  45.5000000 ,00000123,57,,5.5,-12.25,False\r\n");
    EXPECT_THAT(modal.messages, IsEmpty());
}

TEST_F(ResultFilesTest, UnmappedFileHoldsEachPassWithItsRejects) {
    writeAll(unmappedFile(), "left from the last run\r\n");
    beginUnmappedFile(ctx);
    beginUnmappedPass(ctx, 1);
    writeUnmapped(ctx, 2);
    writeUnmapped(ctx, 5);
    beginUnmappedPass(ctx, 2);
    writeUnmapped(ctx, 5);
    EXPECT_EQ(readAll(unmappedFile()),
              header + section(1) + "Map #  2 line\r\nMap #  5 line\r\n" + section(2) + "Map #  5 line\r\n");
    EXPECT_EQ(ctx.state.errorContext, "Attempting to write to file: " + unmappedFile());
}

TEST_F(ResultFilesTest, AllMappedLeavesHeaderAndEmptySections) {
    beginUnmappedFile(ctx);
    for (int pass = 1; pass <= 3; ++pass) beginUnmappedPass(ctx, pass);
    EXPECT_EQ(readAll(unmappedFile()), header + section(1) + section(2) + section(3));
}

TEST_F(ResultFilesTest, MissingFoldersAreReportedOnTheMessageLineAndNothingIsWritten) {
    std::filesystem::remove_all(csvFolder());
    writeCsvLine(ctx, record(7, true));
    EXPECT_EQ(ctx.main.messageLine.get(), "Path for saving comma-delimiated version of log file is invalid.");
    EXPECT_FALSE(std::filesystem::exists(csvFolder()));

    std::filesystem::remove_all(unmappedFolder());
    beginUnmappedFile(ctx);
    beginUnmappedPass(ctx, 1);
    EXPECT_EQ(ctx.main.messageLine.get(), "Path for saving comma-delimiated version of log file is invalid.");
    writeUnmapped(ctx, 2);
    EXPECT_EQ(ctx.main.messageLine.get(), "Path for saving unmapped points log file is invalid.");
    EXPECT_FALSE(std::filesystem::exists(unmappedFolder()));
    EXPECT_THAT(modal.messages, IsEmpty());
}

TEST_F(ResultFilesTest, CsvWriteFailuresShowTheirStepAndAreNotCounted) {
    struct Case {
        std::function<void()> breakIt;
        std::string box;
    };
    for (const Case& c : {Case{[&] { std::filesystem::create_directory(csvFile()); },
                               "An error occured. Details: \r\n  ERROR #75: Path/File access error\r\n"
                               "Context: Writing line to CSV file: open text file."},
                          Case{[&] { std::filesystem::create_symlink("/dev/full", csvFile()); },
                               "An error occured. Details: \r\n  ERROR #61: Disk full\r\n"
                               "Context: Writing line to CSV file: write line"}}) {
        std::filesystem::remove_all(csvFile());
        c.breakIt();
        modal.messages.clear();
        writeCsvLine(ctx, record(7, true));
        EXPECT_THAT(modal.messages, ElementsAre(c.box));
        EXPECT_EQ(ctx.state.errorCount, 0);
        EXPECT_EQ(ctx.main.errorsLabel.get(), "Errors");
    }
}

TEST_F(ResultFilesTest, UnmappedWriteFailuresReachTheCaller) {
    std::filesystem::create_directory(unmappedFile());
    EXPECT_THROW(beginUnmappedFile(ctx), AutomationError);
    EXPECT_THROW(beginUnmappedPass(ctx, 1), AutomationError);
    try {
        writeUnmapped(ctx, 2);
        FAIL() << "no failure raised";
    } catch (const AutomationError&) {
        EXPECT_EQ(ctx.state.errorContext, "Attempting to write to file: " + unmappedFile());
    }
}

}  // namespace
}  // namespace vantrel::test
