// Saved images' names: numbering on from the files already in the folder.
#include "observatory/ImageFiles.h"

#include "platform/AutomationError.h"
#include "support/TempDirs.h"

#include <gtest/gtest.h>

#include <filesystem>

namespace vantrel::test {
namespace {

TEST(ImageFiles, HighestNumberCountsOnlyWellFormedNames) {
    TempDir dir;
    for (const char* name : {"MAP.00000012.FIT", "MAP.00000123.fit", "MAP.00000099.FIT",
                             "MAP.0000124.FIT", "MAP.000001245.FIT", "OTHER.00000999.FIT",
                             "MAPX.00000777.FIT", "MAP.00000500.FITS", "MAP.00000600.FIT.part",
                             "MAP.0000070a.FIT"}) {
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

}  // namespace
}  // namespace vantrel::test
