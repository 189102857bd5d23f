// Saved images' names: numbering on from the files already in the folder.
#include "observatory/ImageFiles.h"

#include "platform/AutomationError.h"
#include "support/TempDirs.h"

#include <gtest/gtest.h>

#include <unistd.h>
#include <filesystem>

namespace vantrel::test {
namespace {

TEST(ImageFiles, HighestNumberCountsOnlyWellFormedNames) {
    TempDir dir;
    for (const char* name : {"MAP.00000012.FIT", "MAP.00000123.fit", "MAP.00000099.FIT", "MAP.0000124.FIT",
                             "MAP.000001245.FIT", "OTHER.00000999.FIT", "MAPX.00000777.FIT", "MAP.00000500.FITS",
                             "MAP.00000600.FIT.part", "MAP.0000070a.FIT"}) {
        writeAll(dir / name, "x");
    }
    std::filesystem::create_directory(dir / "MAP.00000800.FIT");
    EXPECT_EQ(highestImageNumber(dir.path(), "MAP"), 123);
    EXPECT_EQ(highestImageNumber(dir.path(), "OTHER"), 999);

    TempDir empty;
    EXPECT_EQ(highestImageNumber(empty.path(), "MAP"), 0);
    EXPECT_EQ(highestImageNumber(empty / "missing", "MAP"), 0);
}

TEST(ImageFiles, TheNextPathNumbersOnAndMakesTheFolder) {
    TempDir dir;
    const std::string folder = dir.path() + "/Images/night";  // no "/" at the end
    EXPECT_EQ(nextImagePath(folder, "MAP"), folder + "/MAP.00000001.FIT");
    writeAll(folder + "/MAP.00000041.fit", "x");
    EXPECT_EQ(nextImagePath(folder + "/", "MAP"), folder + "/MAP.00000042.FIT");
    writeAll(dir / "file", "x");
    EXPECT_THROW(nextImagePath(dir.path() + "/file/sub", "MAP"), AutomationError);
}

TEST(ImageFiles, PruningDeletesOnlyTheOldestOwnPicturesAndSparesWhatItIsTold) {
    TempDir dir;
    for (int n = 1; n <= 8; ++n) writeAll(dir / ("MAP.0000000" + std::to_string(n) + ".FIT"), "x");
    const std::vector<std::string> others = {"MAP.00000001.FITS", "OTHER.00000001.FIT", "notes.txt",
                                             "MAPX.00000002.FIT"};
    for (const std::string& name : others) writeAll(dir / name, "x");
    std::filesystem::create_directory(dir / "MAP.00000000.FIT");

    EXPECT_TRUE(pruneImages(dir.path(), "MAP", 3, {dir / "MAP.00000002.FIT"}).empty());
    std::vector<std::string> expected = {dir / "MAP.00000002.FIT", dir / "MAP.00000006.FIT", dir / "MAP.00000007.FIT",
                                         dir / "MAP.00000008.FIT"};
    EXPECT_EQ(numberedImages(dir.path(), "MAP"), expected) << "the newest three, and the spared one";
    for (const std::string& name : others) EXPECT_TRUE(std::filesystem::exists(dir / name)) << name;
    EXPECT_TRUE(std::filesystem::is_directory(dir / "MAP.00000000.FIT"));
    EXPECT_EQ(nextImagePath(dir.path(), "MAP"), dir / "MAP.00000009.FIT") << "numbers never repeat";
}

TEST(ImageFiles, APictureThatCannotBeDeletedIsNamed) {
    if (geteuid() == 0) GTEST_SKIP() << "root may delete anything";
    TempDir dir;
    for (int n = 1; n <= 3; ++n) writeAll(dir / ("MAP.0000000" + std::to_string(n) + ".FIT"), "x");
    std::filesystem::permissions(dir.path(), std::filesystem::perms::owner_write,
                                 std::filesystem::perm_options::remove);
    const std::vector<std::string> failures = pruneImages(dir.path(), "MAP", 1, {});
    std::filesystem::permissions(dir.path(), std::filesystem::perms::owner_write, std::filesystem::perm_options::add);
    ASSERT_EQ(failures.size(), 2u) << "only the two beyond the newest are tried";
    EXPECT_EQ(failures[0].rfind(dir / "MAP.00000001.FIT: ", 0), 0u) << failures[0];
    EXPECT_EQ(numberedImages(dir.path(), "MAP").size(), 3u);
}

}  // namespace
}  // namespace vantrel::test
