#include "platform/LineReader.h"

#include "platform/AutomationError.h"
#include "support/TempDirs.h"

#include <gtest/gtest.h>

namespace vantrel::test {
namespace {

std::vector<std::string> readLines(const std::string& path) {
    LineReader reader(path);
    std::vector<std::string> lines;
    while (!reader.atEnd()) lines.push_back(reader.readLine());
    return lines;
}

struct LinesCase {
    std::string content;
    std::vector<std::string> lines;
};

class LineReaderTest : public ::testing::TestWithParam<LinesCase> {
protected:
    TempDir dir;
};

TEST_P(LineReaderTest, SplitsAtEachKindOfLineEnd) {
    writeAll(dir / "f", GetParam().content);
    EXPECT_EQ(readLines(dir / "f"), GetParam().lines);
}

INSTANTIATE_TEST_SUITE_P(
    Endings, LineReaderTest,
    ::testing::Values(LinesCase{"", {}}, LinesCase{"a\r\nb\nc", {"a", "b", "c"}}, LinesCase{"a\r\n", {"a"}},
                      LinesCase{"\n", {""}}, LinesCase{"\r\n\r\n", {"", ""}},
                      LinesCase{"a\rb\n", {"a\rb"}},  // a lone CR is text
                      LinesCase{"x\r", {"x\r"}},
                      LinesCase{std::string("\0\xff\n\x01", 4), {std::string("\0\xff", 2), "\x01"}}));

TEST(LineReader, LinesLongerThanItsBufferComeBackWhole) {
    TempDir dir;
    std::string longLine(200000, 'z');
    longLine[65535] = '\r';          // a CR at a chunk boundary that is not a line end
    std::string second(65535, 'y');  // its CR LF straddles the next chunk boundary
    writeAll(dir / "f", longLine + "\n" + second + "\r\n" + "end");
    EXPECT_EQ(readLines(dir / "f"), (std::vector<std::string>{longLine, second, "end"}));
}

TEST(LineReader, OpenFailuresCarryTheirNumbers) {
    TempDir dir;
    for (auto [path, number] : {std::pair{dir / "missing.dat", 53}, {dir.path(), 75}}) {
        SCOPED_TRACE(path);
        try {
            LineReader reader(path);
            FAIL() << "opened";
        } catch (const AutomationError& error) {
            EXPECT_EQ(error.number(), number);
        }
    }
}

}  // namespace
}  // namespace vantrel::test
