#include "platform/FileSystem.h"

#include "platform/AutomationError.h"
#include "platform/AutomationErrors.h"
#include "support/TempDirs.h"

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>
#include <filesystem>
#include <string>

namespace vantrel {
namespace {

using test::readAll;
using test::TempDir;
using test::writeAll;

// Permission bits do not stop root, so those cases only run for other users.
bool permissionsApply() { return ::geteuid() != 0; }

// Runs `action` and returns the number of the AutomationError it raised (0 if none).
template <typename Action>
std::int32_t errorNumberOf(Action action) {
    try {
        action();
    } catch (const AutomationError& e) {
        return e.number();
    }
    return 0;
}

std::size_t entriesIn(const std::string& folder) {
    std::size_t count = 0;
    for ([[maybe_unused]] const auto& entry : std::filesystem::directory_iterator(folder)) ++count;
    return count;
}

// ---- Existence ------------------------------------------------------------

TEST(FileSystem, TellsFoldersFromFiles) {
    TempDir dir;
    writeAll(dir / "file.txt", "x");
    std::filesystem::create_directory(dir / "sub");

    EXPECT_TRUE(fs::folderExists(dir / "sub"));
    EXPECT_FALSE(fs::fileExists(dir / "sub"));
    EXPECT_TRUE(fs::fileExists(dir / "file.txt"));
    EXPECT_FALSE(fs::folderExists(dir / "file.txt"));
    EXPECT_FALSE(fs::fileExists(dir / "missing"));
    EXPECT_FALSE(fs::folderExists(dir / "missing"));
}

// ---- Creating folders -----------------------------------------------------

TEST(FileSystem, CreateFolderMakesOneLevel) {
    TempDir dir;
    EXPECT_EQ(fs::createFolder(dir / "new"), "");
    EXPECT_TRUE(fs::folderExists(dir / "new"));
    EXPECT_EQ(fs::createFolder(dir / "new"), "") << "an existing folder is not a failure";
}

TEST(FileSystem, CreateFolderExplainsWhyItFailed) {
    TempDir dir;
    writeAll(dir / "taken", "x");
    EXPECT_EQ(fs::createFolder(dir / "missing/child"), "No such file or directory");
    EXPECT_EQ(fs::createFolder(dir / "taken"), "A file of that name exists");
    EXPECT_FALSE(fs::folderExists(dir / "missing"));
}

TEST(FileSystem, CreateFolderReportsPermissionDenied) {
    if (!permissionsApply()) GTEST_SKIP() << "running as root";
    TempDir dir;
    std::filesystem::create_directory(dir / "locked");
    ::chmod((dir / "locked").c_str(), 0555);
    EXPECT_EQ(fs::createFolder(dir / "locked/child"), "Permission denied");
}

TEST(FileSystem, CreateFoldersMakesEveryLevel) {
    TempDir dir;
    EXPECT_EQ(fs::createFolders(dir / "a/b/c"), "");
    EXPECT_TRUE(fs::folderExists(dir / "a/b/c"));
    EXPECT_EQ(fs::createFolders(dir / "a/b/c"), "");
    EXPECT_EQ(fs::createFolders(dir / "a//x/y/"), "");
    EXPECT_TRUE(fs::folderExists(dir / "a/x/y"));
}

TEST(FileSystem, CreateFoldersStopsAtAFileInTheWay) {
    TempDir dir;
    std::filesystem::create_directory(dir / "a");
    writeAll(dir / "a/b", "x");
    EXPECT_EQ(fs::createFolders(dir / "a/b/c"), "A file of that name exists");
    EXPECT_EQ(readAll(dir / "a/b"), "x");
}

// ---- Appending ------------------------------------------------------------

TEST(FileSystem, AppendTextAddsExactBytesOnEveryCall) {
    TempDir dir;
    const std::string path = dir / "log.txt";
    const std::string pieces[] = {"first line\r\n", std::string("nul\0byte", 8), "", "\xC3\xA9t\xC3\xA9 \xE6\x97\xA5\n",
                                  "\xFF\xFE no newline"};
    std::string expected;
    for (const std::string& piece : pieces) {
        fs::appendText(path, piece);
        expected += piece;
        ASSERT_EQ(readAll(path), expected);
    }
}

TEST(FileSystem, AppendTextCreatesAMissingFile) {
    TempDir dir;
    fs::appendText(dir / "new.txt", "");
    EXPECT_TRUE(fs::fileExists(dir / "new.txt"));
    EXPECT_EQ(readAll(dir / "new.txt"), "");
}

TEST(FileSystem, AppendTextRaisesNumberedErrors) {
    TempDir dir;
    std::filesystem::create_directory(dir / "folder");
    EXPECT_EQ(errorNumberOf([&] { fs::appendText(dir / "missing/log.txt", "x"); }), errnum::PathNotFound);
    EXPECT_EQ(errorNumberOf([&] { fs::appendText(dir / "folder", "x"); }), errnum::PathFileAccess);
    EXPECT_FALSE(fs::folderExists(dir / "missing"));
}

TEST(FileSystem, AppendTextToAFullDiskIsNotASuccess) {
    if (::access("/dev/full", W_OK) != 0) GTEST_SKIP() << "no /dev/full";
    try {
        fs::appendText("/dev/full", "some text");
        FAIL() << "writing to a full device reported success";
    } catch (const AutomationError& e) {
        EXPECT_EQ(e.number(), errnum::DiskFull);
        EXPECT_EQ(e.description(), "Disk full");
    }
}

TEST(FileSystem, AppendTextToAReadOnlyFileIsPermissionDenied) {
    if (!permissionsApply()) GTEST_SKIP() << "running as root";
    TempDir dir;
    writeAll(dir / "log.txt", "kept");
    ::chmod((dir / "log.txt").c_str(), 0444);
    EXPECT_EQ(errorNumberOf([&] { fs::appendText(dir / "log.txt", "x"); }), errnum::PermissionDenied);
    EXPECT_EQ(readAll(dir / "log.txt"), "kept");
}

// ---- Replacing -------------------------------------------------------------

TEST(FileSystem, ReplaceFileWritesTheWholeNewContent) {
    TempDir dir;
    const std::string path = dir / "settings.ini";
    fs::replaceFile(path, "a much longer first content\n");
    EXPECT_EQ(readAll(path), "a much longer first content\n");
    const std::string second("short\0\xFF", 7);
    fs::replaceFile(path, second);
    EXPECT_EQ(readAll(path), second);
    EXPECT_EQ(entriesIn(dir.path()), 1u) << "no temporary file may be left behind";
}

TEST(FileSystem, ReplaceFileKeepsThePermissionsOfTheOldFile) {
    TempDir dir;
    const std::string path = dir / "private.ini";
    writeAll(path, "old");
    ::chmod(path.c_str(), 0640);
    fs::replaceFile(path, "new");
    struct stat st {};
    ASSERT_EQ(::stat(path.c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0640u);
}

TEST(FileSystem, ReplaceFileThroughALinkReplacesTheLinkedFile) {
    TempDir dir;
    std::filesystem::create_directory(dir / "real");
    writeAll(dir / "real/app.ini", "old");
    std::filesystem::create_symlink(dir / "real/app.ini", dir / "app.ini");

    fs::replaceFile(dir / "app.ini", "new");

    EXPECT_TRUE(std::filesystem::is_symlink(dir / "app.ini"));
    EXPECT_EQ(readAll(dir / "real/app.ini"), "new");
}

TEST(FileSystem, ReplaceFileInAMissingFolderIsPathNotFound) {
    TempDir dir;
    EXPECT_EQ(errorNumberOf([&] { fs::replaceFile(dir / "missing/app.ini", "x"); }), errnum::PathNotFound);
    EXPECT_FALSE(fs::folderExists(dir / "missing"));
}

TEST(FileSystem, FailedReplaceLeavesTheOldContentAndNoTemporary) {
    TempDir dir;
    // A folder cannot be replaced by a file, whoever runs the test.
    std::filesystem::create_directory(dir / "app.ini");
    writeAll(dir / "app.ini/inside", "old content");

    EXPECT_EQ(errorNumberOf([&] { fs::replaceFile(dir / "app.ini", "new"); }), errnum::PathFileAccess);
    EXPECT_EQ(readAll(dir / "app.ini/inside"), "old content");
    EXPECT_EQ(entriesIn(dir.path()), 1u) << "the temporary file must be removed";
}

TEST(FileSystem, ReplaceInAReadOnlyFolderIsPermissionDenied) {
    if (!permissionsApply()) GTEST_SKIP() << "running as root";
    TempDir dir;
    writeAll(dir / "app.ini", "old content");
    ::chmod(dir.path().c_str(), 0555);
    EXPECT_EQ(errorNumberOf([&] { fs::replaceFile(dir / "app.ini", "new"); }), errnum::PermissionDenied);
    EXPECT_EQ(readAll(dir / "app.ini"), "old content");
    EXPECT_EQ(entriesIn(dir.path()), 1u);
}

// ---- Reading ---------------------------------------------------------------

TEST(FileSystem, ReadFileReturnsEveryByte) {
    TempDir dir;
    std::string content(200000, 'x');  // more than one read's worth
    content += std::string("\0\r\n\xFF", 4);
    writeAll(dir / "data.bin", content);
    EXPECT_EQ(fs::readFile(dir / "data.bin"), content);
    writeAll(dir / "empty", "");
    EXPECT_EQ(fs::readFile(dir / "empty"), std::string());
}

TEST(FileSystem, ReadFileHasNothingForWhatCannotBeRead) {
    TempDir dir;
    EXPECT_EQ(fs::readFile(dir / "missing"), std::nullopt);
    EXPECT_EQ(fs::readFile(dir.path()), std::nullopt);
}

}  // namespace
}  // namespace vantrel
