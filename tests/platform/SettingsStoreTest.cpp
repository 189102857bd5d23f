#include "platform/SettingsStore.h"

#include "support/TempDirs.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <optional>
#include <random>
#include <string>
#include <vector>

namespace vantrel {
namespace {

using test::readAll;
using test::TempDir;
using test::writeAll;

const std::string App = "Corvane Vantrel II";

// Permission bits do not stop root, so those cases only run for other users.
bool permissionsApply() { return ::geteuid() != 0; }

std::size_t entriesIn(const std::string& folder) {
    std::size_t count = 0;
    for ([[maybe_unused]] const auto& entry : std::filesystem::directory_iterator(folder)) ++count;
    return count;
}

// A store over a fresh folder that records every problem it reports.
class SettingsStoreTest : public ::testing::Test {
protected:
    SettingsStoreTest() { reopen(); }

    // A new store over the same folder: nothing cached, everything from disk.
    SettingsStore& reopen() {
        store_ = std::make_unique<SettingsStore>(dir.path());
        store_->setProblemHandler([this](const std::string& m) { problems.push_back(m); });
        return *store_;
    }

    SettingsStore& store() { return *store_; }
    std::string iniPath() const { return dir / (App + ".ini"); }
    std::string get(const std::string& section, const std::string& key) {
        return store_->get(App, section, key, "<default>");
    }

    TempDir dir;
    std::vector<std::string> problems;

private:
    std::unique_ptr<SettingsStore> store_;
};

// ---- Where the file is -------------------------------------------------------

TEST_F(SettingsStoreTest, WritesOneFileNamedAfterTheApplication) {
    store().set(App, "Main", "Colour", "red");
    EXPECT_EQ(store().fileFor(App), iniPath());
    EXPECT_EQ(readAll(iniPath()), "[Main]\nColour=red\n");
    EXPECT_TRUE(problems.empty());
}

TEST_F(SettingsStoreTest, UsesAnExistingFileSpelledInAnotherCase) {
    const std::string existing = dir / "corvane vantrel ii.INI";
    writeAll(existing, "[main]\nkey=from disk\n");

    EXPECT_EQ(store().fileFor(App), existing);
    EXPECT_EQ(get("Main", "Key"), "from disk");
    store().set(App, "Main", "Other", "x");

    EXPECT_EQ(readAll(existing), "[main]\nkey=from disk\nOther=x\n");
    EXPECT_EQ(entriesIn(dir.path()), 1u) << "no second file may appear";
}

TEST_F(SettingsStoreTest, CreatesAMissingFolderWithItsParents) {
    const std::string folder = dir / "a/b/config";
    SettingsStore nested(folder);
    nested.set(App, "Main", "k", "v");
    EXPECT_EQ(readAll(folder + "/" + App + ".ini"), "[Main]\nk=v\n");
}

// Restores an environment variable when the test ends.
class EnvironmentGuard {
public:
    explicit EnvironmentGuard(const char* name) : name_(name) {
        if (const char* value = std::getenv(name)) saved_ = value;
    }
    ~EnvironmentGuard() {
        if (saved_) {
            ::setenv(name_, saved_->c_str(), 1);
        } else {
            ::unsetenv(name_);
        }
    }

private:
    const char* name_;
    std::optional<std::string> saved_;
};

TEST(SettingsStoreFolder, FollowsXdgConfigHomeElseHomeConfig) {
    EnvironmentGuard xdg("XDG_CONFIG_HOME");
    EnvironmentGuard home("HOME");
    ::setenv("HOME", "/home/someone", 1);

    ::setenv("XDG_CONFIG_HOME", "/elsewhere/config", 1);
    EXPECT_EQ(SettingsStore::defaultFolder(), "/elsewhere/config");
    ::setenv("XDG_CONFIG_HOME", "", 1);
    EXPECT_EQ(SettingsStore::defaultFolder(), "/home/someone/.config");
    ::unsetenv("XDG_CONFIG_HOME");
    EXPECT_EQ(SettingsStore::defaultFolder(), "/home/someone/.config");
}

// ---- Names and layout --------------------------------------------------------

TEST_F(SettingsStoreTest, NamesCompareWithoutCaseAndKeepTheirFirstSpelling) {
    store().set(App, "Main", "WindowLeft", "10");
    EXPECT_EQ(store().get("CORVANE VANTREL II", "MAIN", "windowleft", ""), "10");

    store().set("corvane vantrel ii", "main", "WINDOWLEFT", "20");
    EXPECT_EQ(get("Main", "WindowLeft"), "20");
    EXPECT_EQ(readAll(iniPath()), "[Main]\nWindowLeft=20\n");
    EXPECT_EQ(entriesIn(dir.path()), 1u);
}

TEST_F(SettingsStoreTest, AbsentKeysGiveTheDefault) {
    store().set(App, "Main", "k", "v");
    EXPECT_EQ(get("Main", "other"), "<default>");
    EXPECT_EQ(get("Other", "k"), "<default>");
    EXPECT_EQ(store().get("Another App", "Main", "k", "d"), "d");
}

TEST_F(SettingsStoreTest, KeepsOrderCommentsAndAddsNewKeysAtTheEndOfTheirSection) {
    writeAll(iniPath(),
             "; my notes\n"
             "[B]\n"
             "b1=1\n"
             "\n"
             "# about A\n"
             "[A]\n"
             "a1=1\n");
    store().set(App, "a", "a2", "2");
    store().set(App, "b", "b2", "2");
    store().set(App, "C", "c1", "3");
    store().set(App, "B", "B1", "changed");

    EXPECT_EQ(readAll(iniPath()),
              "; my notes\n"
              "[B]\n"
              "b1=changed\n"
              "b2=2\n"
              "\n"
              "# about A\n"
              "[A]\n"
              "a1=1\n"
              "a2=2\n"
              "\n"
              "[C]\n"
              "c1=3\n");
}

TEST_F(SettingsStoreTest, KeysBeforeTheFirstSectionBelongToTheUnnamedSection) {
    writeAll(iniPath(), "top=1\n[Main]\nk=2\n");
    EXPECT_EQ(get("", "top"), "1");
    EXPECT_EQ(get("Main", "top"), "<default>");
}

TEST_F(SettingsStoreTest, ReadsLinesAsWrittenByHand) {
    writeAll(iniPath(),
             "\xEF\xBB\xBF[Main]\r\n"
             "  spaced key \t= value with spaces \r\n"
             "list=a,b,c\r\n"
             "expr=a=b\r\n"
             "note=x ; not a comment\n"
             "   ; an indented comment\n"
             "[ Padded ]\n"
             "k=p\n");
    EXPECT_EQ(get("Main", "spaced key"), " value with spaces ");
    EXPECT_EQ(get("Main", "list"), "a,b,c");
    EXPECT_EQ(get("Main", "expr"), "a=b");
    EXPECT_EQ(get("Main", "note"), "x ; not a comment");
    EXPECT_EQ(get("Padded", "k"), "p");
    EXPECT_TRUE(problems.empty());
}

// ---- Values kept exactly -------------------------------------------------------

class SettingsStoreValues : public SettingsStoreTest, public ::testing::WithParamInterface<std::string> {};

TEST_P(SettingsStoreValues, ReadsBackExactlyAlsoAfterReopening) {
    const std::string& value = GetParam();
    store().set(App, "Main", "Value", value);
    store().set(App, "Main", "After", "still here");
    EXPECT_EQ(get("Main", "Value"), value);

    reopen();
    EXPECT_EQ(get("Main", "Value"), value);
    EXPECT_EQ(get("Main", "After"), "still here");
    EXPECT_TRUE(problems.empty()) << problems.front();

    // Whatever the value holds, it occupies one line of the file.
    const std::string text = readAll(iniPath());
    EXPECT_EQ(std::count(text.begin(), text.end(), '\n'), 3) << text;
}

INSTANTIATE_TEST_SUITE_P(TrickyValues, SettingsStoreValues,
                         ::testing::Values("", " a ", "  ", " ", "\t", "a=b", "=", ";x", "#x", "[x]", "[Section]",
                                           "a,b,c", R"(C:\logs\new\table)", R"(\)", R"(trailing\)", R"(\\)", R"(\x41)",
                                           R"(\n)", "line1\nline2", "\r\n", "cr\r", "tab\tin",
                                           std::string("nul\0byte", 8), std::string(1, '\0'), "\x01\x1F\x7F",
                                           "\xC3\xBC"
                                           "n\xC3\xAF"
                                           "c\xC3\xB8"
                                           "d\xC3\xA9 \xE6\x97\xA5\xE6\x9C\xAC",
                                           "\xF0\x9F\x94\xAD", "\xFF\xFE invalid", "\xC3", "\xE2\x82", "\xED\xA0\x80",
                                           "\xC0\xAF", " leading", "trailing ", std::string(5000, 'x')));

struct NameCase {
    std::string section;
    std::string key;
};

class SettingsStoreNames : public SettingsStoreTest, public ::testing::WithParamInterface<NameCase> {};

TEST_P(SettingsStoreNames, ReadsBackAfterReopening) {
    const NameCase& c = GetParam();
    store().set(App, c.section, c.key, "value");
    store().set(App, c.section, "plain", "other");

    reopen();
    EXPECT_EQ(get(c.section, c.key), "value");
    EXPECT_EQ(get(c.section, "plain"), "other");
    EXPECT_TRUE(problems.empty()) << problems.front();
}

INSTANTIATE_TEST_SUITE_P(TrickyNames, SettingsStoreNames,
                         ::testing::Values(NameCase{"Main", "a=b"}, NameCase{"Main", " padded "},
                                           NameCase{"Main", ";semi"}, NameCase{"Main", "#hash"},
                                           NameCase{"Main", "[bracket"}, NameCase{"Main", "tab\tkey"},
                                           NameCase{"Main", ""}, NameCase{"Main", "back\\slash"},
                                           NameCase{"Main", "\xD0\xBA\xD0\xBB\xD1\x8E\xD1\x87"}, NameCase{"x]y", "k"},
                                           NameCase{" s ", "k"}, NameCase{"[nested]", "k"},
                                           NameCase{"line\nbreak", "k"}, NameCase{"", "k"}));

struct HandEdited {
    std::string inFile;
    std::string read;
};

class SettingsStoreHandEdited : public SettingsStoreTest, public ::testing::WithParamInterface<HandEdited> {};

TEST_P(SettingsStoreHandEdited, KnownEscapesDecodeAndOthersStayAsWritten) {
    writeAll(iniPath(), "[Main]\nk=" + GetParam().inFile + "\n");
    EXPECT_EQ(get("Main", "k"), GetParam().read);
}

INSTANTIATE_TEST_SUITE_P(Examples, SettingsStoreHandEdited,
                         ::testing::Values(HandEdited{R"(C:\logs\qa)", R"(C:\logs\qa)"},
                                           HandEdited{R"(a\\b)", R"(a\b)"}, HandEdited{R"(\x41\x7a)", "Az"},
                                           HandEdited{R"(\x4)", R"(\x4)"}, HandEdited{R"(\xZZ)", R"(\xZZ)"},
                                           HandEdited{R"(end\)", R"(end\)"}, HandEdited{R"(a\tb)", "a\tb"},
                                           HandEdited{R"(\x20padded\x20)", " padded "}));

// ---- Duplicates ------------------------------------------------------------------

TEST_F(SettingsStoreTest, FirstOfRepeatedKeysWinsAndIsReported) {
    writeAll(iniPath(), "[Main]\nk=first\nk=second\nK=third\nother=1\n");
    EXPECT_EQ(get("Main", "k"), "first");
    EXPECT_EQ(get("Main", "other"), "1");
    ASSERT_EQ(problems.size(), 1u);
    EXPECT_NE(problems[0].find("2 repeated keys ignored"), std::string::npos) << problems[0];
}

TEST_F(SettingsStoreTest, ARepeatedSectionMergesIntoTheFirst) {
    writeAll(iniPath(), "[A]\na=1\n[B]\nb=1\n[a]\nc=3\n");
    EXPECT_EQ(get("A", "a"), "1");
    EXPECT_EQ(get("A", "c"), "3");
    store().set(App, "A", "d", "4");
    EXPECT_EQ(readAll(iniPath()), "[A]\na=1\nc=3\nd=4\n[B]\nb=1\n");
}

// ---- Broken content ----------------------------------------------------------------

TEST_F(SettingsStoreTest, EmptyOrCommentOnlyFilesReadAsEmptyWithoutComplaint) {
    writeAll(iniPath(), "");
    EXPECT_EQ(get("Main", "k"), "<default>");
    writeAll(iniPath(), "; nothing\n\n# here\n");
    EXPECT_EQ(get("Main", "k"), "<default>");
    EXPECT_TRUE(problems.empty());
}

struct BrokenCase {
    std::string name;
    std::string content;
    int badLines;
};

void PrintTo(const BrokenCase& c, std::ostream* os) { *os << c.name; }

class SettingsStoreBrokenFile : public SettingsStoreTest, public ::testing::WithParamInterface<BrokenCase> {};

TEST_P(SettingsStoreBrokenFile, GoodKeysStillReadAndTheDamageIsReportedOnce) {
    const std::string content = "[Main]\nbefore=1\n" + GetParam().content + "\n[Main]\nafter=2\n";
    writeAll(iniPath(), content);

    EXPECT_EQ(get("Main", "before"), "1");
    EXPECT_EQ(get("Main", "after"), "2");
    EXPECT_EQ(get("Main", "before"), "1");

    ASSERT_EQ(problems.size(), 1u);
    const std::string lines =
        std::to_string(GetParam().badLines) + (GetParam().badLines == 1 ? " unreadable line" : " unreadable lines");
    EXPECT_EQ(problems[0], "Settings file \"" + iniPath() + "\": " + lines +
                               " ignored; a copy of the file was kept as \"" + iniPath() + ".bad\".");
    EXPECT_EQ(readAll(iniPath() + ".bad"), content);
}

INSTANTIATE_TEST_SUITE_P(
    Examples, SettingsStoreBrokenFile,
    ::testing::Values(BrokenCase{"TruncatedHeader", "[Resu", 1}, BrokenCase{"TextWithoutEquals", "just some words", 1},
                      BrokenCase{"NulByte", std::string("k=x\0y", 5), 1}, BrokenCase{"InvalidUtf8", "k=\xC3\x28", 1},
                      BrokenCase{"OverlongUtf8", "k=\xC0\xAF", 1}, BrokenCase{"Surrogate", "k=\xED\xA0\x80", 1},
                      BrokenCase{"ThreeLines", "[Resu\nno equals\n\xFF\xFF", 3}),
    [](const auto& info) { return info.param.name; });

TEST_F(SettingsStoreTest, RandomBytesBeforeAGoodSectionDoNotHideIt) {
    std::mt19937 random(20240611);
    std::string garbage(4096, '\0');
    for (char& c : garbage) c = static_cast<char>(random() & 0xFF);
    garbage[0] = '\0';
    garbage[100] = '\0';
    const std::string content = garbage + "\n[Good]\nkey=value\n";
    writeAll(iniPath(), content);

    EXPECT_EQ(get("Good", "key"), "value");
    ASSERT_EQ(problems.size(), 1u);
    EXPECT_NE(problems[0].find("\"" + iniPath() + "\""), std::string::npos) << problems[0];
    EXPECT_EQ(readAll(iniPath() + ".bad"), content);
}

TEST_F(SettingsStoreTest, ASaveOverADamagedFileKeepsTheDamagedCopy) {
    const std::string damaged = "[Main]\nk=1\n[Resu";
    writeAll(iniPath(), damaged);
    EXPECT_EQ(get("Main", "k"), "1");
    ASSERT_EQ(problems.size(), 1u);

    store().set(App, "Main", "n", "2");
    EXPECT_EQ(readAll(iniPath()), "[Main]\nk=1\nn=2\n");
    EXPECT_EQ(readAll(iniPath() + ".bad"), damaged);
    EXPECT_EQ(problems.size(), 1u) << "our own save is not a new problem";

    reopen();
    EXPECT_EQ(get("Main", "n"), "2");
    EXPECT_EQ(problems.size(), 1u) << "the rewritten file is clean";
}

TEST_F(SettingsStoreTest, ADamagedFileIsNotOverwrittenWhileNoCopyCanBeKept) {
    // A folder where the copy should go makes keeping it fail, whoever runs the test.
    std::filesystem::create_directory(iniPath() + ".bad");
    const std::string damaged = "[Main]\nk=1\n[Resu";
    writeAll(iniPath(), damaged);

    EXPECT_EQ(get("Main", "k"), "1");
    ASSERT_EQ(problems.size(), 1u);
    EXPECT_NE(problems[0].find("could not be copied"), std::string::npos) << problems[0];

    store().set(App, "Main", "n", "2");
    EXPECT_EQ(readAll(iniPath()), damaged);
    EXPECT_EQ(get("Main", "n"), "2");
    ASSERT_EQ(problems.size(), 2u);
    EXPECT_EQ(problems[1].rfind("Cannot save settings to \"" + iniPath() + "\": ", 0), 0u) << problems[1];

    // Repaired outside: the unsaved value survives the reload and the next save.
    writeAll(iniPath(), "[Main]\nk=1\nfixed=yes\n");
    EXPECT_EQ(get("Main", "fixed"), "yes");
    EXPECT_EQ(get("Main", "n"), "2");
    store().set(App, "Main", "m", "3");
    EXPECT_EQ(readAll(iniPath()), "[Main]\nk=1\nfixed=yes\nn=2\nm=3\n");
    EXPECT_EQ(problems.size(), 2u);
}

TEST(SettingsStoreWithoutHandler, ProblemsAreDroppedSilently) {
    TempDir dir;
    writeAll(dir / (App + ".ini"), std::string("[Main]\nk=1\n\0\xFF\n", 14));
    SettingsStore store(dir.path());
    EXPECT_EQ(store.get(App, "Main", "k", ""), "1");
    store.set(App, "Main", "k", "2");
    EXPECT_EQ(store.get(App, "Main", "k", ""), "2");
}

TEST_F(SettingsStoreTest, AnUnreadableFileReadsAsEmptyAndIsNotOverwritten) {
    if (!permissionsApply()) GTEST_SKIP() << "running as root";
    writeAll(iniPath(), "[Main]\nk=secret\n");
    ::chmod(iniPath().c_str(), 0);

    EXPECT_EQ(get("Main", "k"), "<default>");
    ASSERT_EQ(problems.size(), 1u);
    EXPECT_NE(problems[0].find("Permission denied"), std::string::npos) << problems[0];

    store().set(App, "Main", "k", "new");
    EXPECT_EQ(get("Main", "k"), "new");
    ::chmod(iniPath().c_str(), 0600);
    EXPECT_EQ(readAll(iniPath()), "[Main]\nk=secret\n");
}

// ---- Changes made outside ---------------------------------------------------------

TEST_F(SettingsStoreTest, SeesAFileReplacedByAnotherProgram) {
    store().set(App, "Main", "k", "1");
    writeAll(iniPath() + ".new", "[Main]\nk=2\n");
    std::filesystem::rename(iniPath() + ".new", iniPath());
    EXPECT_EQ(get("Main", "k"), "2");
}

TEST_F(SettingsStoreTest, SeesAFileRewrittenInPlace) {
    store().set(App, "Main", "k", "1");
    writeAll(iniPath(), "[Main]\nk=22\n");
    EXPECT_EQ(get("Main", "k"), "22");
}

TEST_F(SettingsStoreTest, SeesASameSizeRewriteWithANewTime) {
    store().set(App, "Main", "k", "1");
    writeAll(iniPath(), "[Main]\nk=2\n");
    // Pin a distinct time: two writes can share one clock tick.
    const timespec times[2] = {{1000000000, 123456789}, {1000000000, 123456789}};
    ASSERT_EQ(::utimensat(AT_FDCWD, iniPath().c_str(), times, 0), 0);
    EXPECT_EQ(get("Main", "k"), "2");
}

TEST_F(SettingsStoreTest, SeesAFileDeletedOutside) {
    store().set(App, "Main", "k", "1");
    std::filesystem::remove(iniPath());
    EXPECT_EQ(get("Main", "k"), "<default>");
}

// ---- Failed saves ---------------------------------------------------------------------

TEST_F(SettingsStoreTest, AFailedSaveKeepsTheValueAndTheNextSaveWritesEverything) {
    // A folder where the file should be makes the save fail, whoever runs the test.
    std::filesystem::create_directory(iniPath());
    store().set(App, "Main", "first", "1");

    EXPECT_EQ(get("Main", "first"), "1");
    const std::string prefix = "Cannot save settings to \"" + iniPath() + "\": ";
    ASSERT_FALSE(problems.empty());
    EXPECT_EQ(problems.back().rfind(prefix, 0), 0u) << problems.back();

    std::filesystem::remove(iniPath());
    store().set(App, "Main", "second", "2");
    EXPECT_EQ(readAll(iniPath()), "[Main]\nfirst=1\nsecond=2\n");
}

TEST_F(SettingsStoreTest, ASaveIntoAReadOnlyFolderIsReportedWithTheReason) {
    if (!permissionsApply()) GTEST_SKIP() << "running as root";
    store().set(App, "Main", "k", "1");
    ::chmod(dir.path().c_str(), 0555);

    store().set(App, "Main", "k", "2");
    EXPECT_EQ(get("Main", "k"), "2");
    ASSERT_EQ(problems.size(), 1u);
    EXPECT_EQ(problems[0], "Cannot save settings to \"" + iniPath() + "\": Permission denied");
    EXPECT_EQ(readAll(iniPath()), "[Main]\nk=1\n");

    ::chmod(dir.path().c_str(), 0755);
    store().set(App, "Main", "other", "3");
    EXPECT_EQ(readAll(iniPath()), "[Main]\nk=2\nother=3\n");
}

}  // namespace
}  // namespace vantrel

namespace vantrel {
namespace {

// ---- Several keys at once ----------------------------------------------------

class SettingsStoreBatch : public ::testing::Test {
protected:
    TempDir dir;
    SettingsStore store{dir.path()};
    std::string iniPath() const { return dir / "Corvane Vantrel II.ini"; }
};

TEST_F(SettingsStoreBatch, WritesAllKeysInOneSaveAndSkipsASaveThatChangesNothing) {
    std::vector<std::pair<std::string, std::string>> entries;
    for (int i = 0; i < 300; ++i) entries.emplace_back("alt-" + std::to_string(i), std::to_string(i % 7));
    store.setMany(App, "limits", entries);

    SettingsStore fresh(dir.path());
    EXPECT_EQ(fresh.get(App, "LIMITS", "alt-0", "?"), "0");
    EXPECT_EQ(fresh.get(App, "limits", "alt-299", "?"), "5");

    struct stat before {};
    ASSERT_EQ(::stat(iniPath().c_str(), &before), 0);
    store.setMany(App, "limits", entries);  // the same values again
    struct stat after {};
    ASSERT_EQ(::stat(iniPath().c_str(), &after), 0);
    EXPECT_EQ(before.st_ino, after.st_ino) << "an unchanged batch rewrote the file";

    entries[5].second = "changed";
    store.setMany(App, "limits", entries);
    EXPECT_EQ(SettingsStore(dir.path()).get(App, "limits", "alt-5", "?"), "changed");
}

}  // namespace
}  // namespace vantrel
