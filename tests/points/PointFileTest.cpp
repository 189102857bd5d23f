#include "points/PointFile.h"

#include "app/MainWindowCommands.h"
#include "points/SkyGrid.h"
#include "support/CoreFixture.h"

#include <gmock/gmock.h>
#include <algorithm>
#include <filesystem>
#include <functional>

namespace vantrel::test {
namespace {

using ::testing::ElementsAre;

// A point line in the 50-character layout.
std::string pointLine(int number, double azimuth, double altitude) {
    char line[64];
    std::snprintf(line, sizeof line, "Map #  %-15d%11.7f      %11.7f", number, azimuth, altitude);
    return line;
}

std::string pointFile(int count) {
    std::string text;
    for (int i = 0; i < count; ++i) text += pointLine(i, 10 + i % 300, 20 + i % 60) + "\r\n";
    return text;
}

class PointFileTest : public CoreFixture {
protected:
    PointFileTest() { ctx.settings.unmappedFolder = data.path() + "/"; }

    // Chooses `path` in the open dialog and reads it through the menu item.
    void read(const std::string& path) {
        modal.fileChoices.push_back(path);
        logic.selectInputFile();
    }
    std::string file(const std::string& name, const std::string& content) {
        writeAll(data / name, content);
        return data / name;
    }
    bool listButtons() const {
        bool go = ctx.main.go.enabled.get();
        EXPECT_EQ(ctx.main.stop.enabled.get(), go);
        EXPECT_EQ(ctx.main.goToPoint.enabled.get(), go);
        return go;
    }

    MainWindowCommands logic{ctx};
};

TEST_F(PointFileTest, ThreeLinesBecomeTheActiveList) {
    read(file("three.dat", pointFile(3)));
    EXPECT_EQ(ctx.main.messageLine.get(), "Input file loaded and active.");
    EXPECT_TRUE(listButtons());
    EXPECT_EQ(ctx.lastFilePath, data / "three.dat");
    for (int row = 0; row < 3; ++row) {
        EXPECT_FALSE(ctx.points[row].done);
        EXPECT_EQ(ctx.points[row].line, pointLine(row, 10 + row, 20 + row));
    }
    EXPECT_TRUE(ctx.points[3].done);
    EXPECT_TRUE(ctx.points[4999].done);
    EXPECT_THAT(ctx.main.pointChooser.items.get(),
                ElementsAre("0: az= 10, alt=20", "1: az= 11, alt=21", "2: az= 12, alt=22"));
    EXPECT_EQ(ctx.main.pointChooser.listIndex.get(), 0);
    EXPECT_EQ(ctx.main.pointChooser.text.get(), "0: az= 10, alt=20");
}

TEST_F(PointFileTest, StepMessagesAndDialogRequest) {
    ctx.settings.writeAllToLog = true;  // the log keeps every message in order
    std::filesystem::create_directories(data / "logs");
    ctx.settings.logFolder = data / "logs/";
    read(file("one.dat", pointLine(0, 174, 20)));
    EXPECT_EQ(readAll(data / "logs/vantrel2.log"),
              "File: " + data / "one.dat" + "Using file: 1 points.Input file loaded and active.");
    ASSERT_EQ(modal.fileRequests.size(), 1u);
    const FileDialogRequest& request = modal.fileRequests[0];
    EXPECT_EQ(request.title, "Select input mapping file");
    EXPECT_EQ(request.fileName, "*.dat");
    EXPECT_EQ(request.initialFolder, data.path() + "/");
    EXPECT_EQ(request.filter, "Data files (*.dat)|*.dat|Text files (*.txt)|*.txt|All files (*.*)|*.*");
    EXPECT_THAT(ctx.main.pointChooser.items.get(), ElementsAre("0: az=174, alt=20"));
}

TEST_F(PointFileTest, ChooserKeepsTheSpacesOfSmallAzimuths) {
    read(file("small.dat", pointLine(0, 5, 20) + "\r\n" + "short\r\n"));
    EXPECT_THAT(ctx.main.pointChooser.items.get(), ElementsAre("0: az=  5, alt=20", "1: az=, alt="));
}

TEST_F(PointFileTest, LinesAreKeptExactlyWhateverTheirEndings) {
    std::string binary("\x01\x02\0\xff\xfe", 5);
    std::string longLine(1 << 20, 'q');
    read(file("mixed.dat", "lf\ncrlf\r\n" + binary + "\r\n" + longLine + "\nlast"));
    EXPECT_EQ(ctx.main.messageLine.get(), "Input file loaded and active.");
    std::vector<std::string> lines;
    for (int row = 0; row < 5; ++row) lines.push_back(ctx.points[row].line);
    EXPECT_THAT(lines, ElementsAre("lf", "crlf", binary, longLine, "last"));

    writePointFile(ctx, data / "out.dat");
    EXPECT_EQ(readAll(data / "out.dat"), "lf\r\ncrlf\r\n" + binary + "\r\n" + longLine + "\r\nlast\r\n");
}

TEST_F(PointFileTest, AFileOf5001LinesTakesPartWhole) {
    read(file("full.dat", pointFile(5001)));
    EXPECT_TRUE(listButtons());
    EXPECT_EQ(ctx.points[5000].line, pointLine(5000, 10 + 5000 % 300, 20 + 5000 % 60));
    EXPECT_FALSE(ctx.points[5000].done);
    EXPECT_EQ(ctx.main.pointChooser.items.get().size(), 5001u);

    writePointFile(ctx, data / "out.dat");
    EXPECT_EQ(readAll(data / "out.dat"), pointFile(5001));
}

// The last row now takes part, so a shorter list read, handed over or made
// after a long one must not leave the long one's last line open there.
TEST_F(PointFileTest, AShorterListAfterA5001LineOneLeavesNoLineOfItOpen) {
    struct Case {
        const char* name;
        std::function<int()> shorter;  // makes the list, gives its length
    };
    const Case cases[] = {
        {"read",
         [&] {
             read(file("three.dat", pointFile(3)));
             return 3;
         }},
        {"handed over",
         [&] {
             EXPECT_TRUE(usePointLines(ctx, {pointLine(1, 100, 30), pointLine(2, 120, 35)}));
             return 2;
         }},
        {"made",
         [&] {
             EXPECT_EQ(generateRowGrid(ctx, 20, 20, 85, 5, 354), kListMade);
             return ctx.points.count;
         }},
    };
    const std::string longLast = pointLine(5000, 10 + 5000 % 300, 20 + 5000 % 60);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        read(file("full.dat", pointFile(5001)));
        const int n = c.shorter();
        ASSERT_GT(n, 0);
        EXPECT_TRUE(ctx.points[5000].done);
        writePointFile(ctx, data / "out.dat");
        const std::string written = readAll(data / "out.dat");
        EXPECT_EQ(std::count(written.begin(), written.end(), '\n'), n);
        EXPECT_THAT(written, ::testing::Not(::testing::HasSubstr(longLast)));
    }
}

TEST_F(PointFileTest, A5002ndLineFailsTheRead) {
    ctx.main.messageLine.set("");
    read(file("long.dat", pointFile(5002)));
    EXPECT_EQ(ctx.main.messageLine.get(),
              "File not opened. Error: There was an error reading the contents of the file.");
    EXPECT_FALSE(listButtons());
    // The table keeps what was read.
    EXPECT_EQ(ctx.points[5000].line, pointLine(5000, 10 + 5000 % 300, 20 + 5000 % 60));
    EXPECT_FALSE(ctx.points[4999].done);
}

TEST_F(PointFileTest, CancelDisablesTheListButEverythingElseStays) {
    read(file("three.dat", pointFile(3)));
    auto entries = ctx.main.pointChooser.items.get();
    modal.fileChoices.push_back(std::nullopt);
    logic.selectInputFile();
    EXPECT_EQ(ctx.main.messageLine.get(), "File not opened. Error: User aborted file open.");
    EXPECT_FALSE(listButtons());
    EXPECT_EQ(ctx.main.pointChooser.items.get(), entries);
    EXPECT_FALSE(ctx.points[2].done);
    EXPECT_EQ(ctx.points[2].line, pointLine(2, 12, 22));
}

TEST_F(PointFileTest, UnopenableChoicesFailAtTheOpeningStep) {
    std::filesystem::create_directory(data / "folder.dat");
    for (const std::string& path : {data / "missing.dat", data / "folder.dat"}) {
        SCOPED_TRACE(path);
        read(file("three.dat", pointFile(3)));
        read(path);
        EXPECT_EQ(ctx.main.messageLine.get(),
                  "File not opened. Error: There was an error opening file with OpenTextFile.");
        EXPECT_FALSE(listButtons());
        EXPECT_EQ(ctx.lastFilePath, path);
        EXPECT_TRUE(ctx.points[0].done);  // the old list was cleared before the open
        EXPECT_EQ(ctx.points[0].line, "");
    }
}

TEST_F(PointFileTest, AnEmptyFileLeavesNoListToRun) {
    read(file("three.dat", pointFile(3)));
    read(file("empty.dat", ""));
    EXPECT_EQ(ctx.main.messageLine.get(), "Using file: 0 points.");
    EXPECT_FALSE(listButtons());
    EXPECT_TRUE(ctx.main.pointChooser.items.get().empty());
    EXPECT_EQ(ctx.main.pointChooser.text.get(), "");
    EXPECT_TRUE(ctx.points[0].done);
}

class SaveUnmappedTest : public PointFileTest {
protected:
    // A list of 8 after a run in which points 2 and 5 were not mapped.
    SaveUnmappedTest() {
        read(file("eight.dat", pointFile(8)));
        for (int row = 0; row < 8; ++row) ctx.points[row].done = row != 2 && row != 5;
        ctx.main.messageLine.set("before");
    }
};

TEST_F(SaveUnmappedTest, WritesExactlyThePointsNotMapped) {
    modal.fileChoices.push_back(data / "unmapped.dat");
    logic.saveUnmapped();
    EXPECT_EQ(readAll(data / "unmapped.dat"), pointLine(2, 12, 22) + "\r\n" + pointLine(5, 15, 25) + "\r\n");
    EXPECT_EQ(ctx.lastFilePath, data / "unmapped.dat");
    const FileDialogRequest& request = modal.fileRequests.back();
    EXPECT_EQ(request.title, "Select output folder for unmapped points file");
    EXPECT_EQ(request.fileName, "VantrelII_unmapped.dat");
    EXPECT_EQ(request.initialFolder, data.path() + "/");
    EXPECT_TRUE(modal.messages.empty());
}

TEST_F(SaveUnmappedTest, ReplacesAnOlderFile) {
    writeAll(data / "unmapped.dat", std::string(10000, 'o'));
    modal.fileChoices.push_back(data / "unmapped.dat");
    logic.saveUnmapped();
    EXPECT_EQ(readAll(data / "unmapped.dat"), pointLine(2, 12, 22) + "\r\n" + pointLine(5, 15, 25) + "\r\n");
}

TEST_F(SaveUnmappedTest, CancelWritesNothingAndSaysNothing) {
    std::string before = ctx.lastFilePath;
    modal.fileChoices.push_back(std::nullopt);
    logic.saveUnmapped();
    EXPECT_EQ(ctx.main.messageLine.get(), "before");
    EXPECT_TRUE(modal.messages.empty());
    EXPECT_EQ(ctx.lastFilePath, before);
    EXPECT_FALSE(std::filesystem::exists(data / "VantrelII_unmapped.dat"));
}

TEST_F(SaveUnmappedTest, AFailedSaveIsShownInABox) {
    std::string target = data / "no/such/folder/x.dat";
    modal.fileChoices.push_back(target);
    logic.saveUnmapped();
    ASSERT_EQ(modal.messages.size(), 1u);
    EXPECT_EQ(modal.messages[0], "An error occured while trying to save to file " + target +
                                     ".\r\nExtracting path.\r\n76: Path not found");
}

}  // namespace
TEST_F(PointFileTest, LinesHandedOverBecomeTheActiveListAsAFileWould) {
    read(file("five.dat", pointFile(5)));
    EXPECT_EQ(nextPositionNumber(ctx), 5);
    ctx.points[1].done = true;
    ASSERT_TRUE(usePointLines(ctx, {pointLine(41, 100, 30), pointLine(7, 120, 35)}));
    EXPECT_TRUE(listButtons());
    EXPECT_FALSE(ctx.points[0].done);
    EXPECT_FALSE(ctx.points[1].done) << "every row waits again";
    EXPECT_TRUE(ctx.points[2].done);
    EXPECT_EQ(ctx.points[0].line, pointLine(41, 100, 30));
    EXPECT_THAT(ctx.main.pointChooser.items.get(), ElementsAre("0: az=100, alt=30", "1: az=120, alt=35"));
    EXPECT_EQ(nextPositionNumber(ctx), 42);

    ASSERT_TRUE(usePointLines(ctx, {}));
    EXPECT_FALSE(listButtons());
    EXPECT_EQ(nextPositionNumber(ctx), 1);
    EXPECT_FALSE(usePointLines(ctx, std::vector<std::string>(PointTable::kRows + 1, pointLine(1, 100, 30))));
}

}  // namespace vantrel::test
