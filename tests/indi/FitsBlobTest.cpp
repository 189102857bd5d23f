// What a camera sends over INDI is saved only when it is a whole FITS image
// within the size limit.
#include "indi/FitsBlob.h"

#include "sim/FitsFile.h"
#include "support/TempDirs.h"

#include <gtest/gtest.h>

#include <fstream>
#include <iterator>

namespace vantrel::test {
namespace {

// The image goes through a file because the simulator writes FITS to a path. Its bytes are read
// back before `folder` goes out of scope.
std::string fitsImageBytes(int width, int height) {
    TempDir folder;
    const std::string path = folder.path() + "/i.fits";
    sim::fits::writeImage(path, width, height, std::vector<std::uint16_t>(static_cast<std::size_t>(width * height), 7),
                          {{"EXPTIME", 2.0, ""}});
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

TEST(FitsBlob, AWholeImageWithinTheLimitIsAccepted) {
    const std::string image = fitsImageBytes(64, 48);
    // The limit equals the size, so the limit itself is still allowed. An empty string means no
    // problem.
    EXPECT_EQ(fitsBlobProblem(image.data(), image.size(), image.size()), "");
}

TEST(FitsBlob, TooLargeTruncatedOrNotFitsIsRefusedAndSaysWhy) {
    const std::string image = fitsImageBytes(200, 100);  // 40,000 bytes of data: 15 blocks in all
    // The first 2880-byte block holds the header, which promises data that does not follow.
    const std::string headerOnly = image.substr(0, 2880);
    std::string notFits(5760, 'x');
    std::string table = image;
    // The new card start is exactly 30 characters, as long as what it replaces, so the size and
    // the other cards stay as they were and only the first keyword makes the difference.
    table.replace(0, 30, "XTENSION= 'BINTABLE'          ");
    struct Case {
        const char* name;
        const std::string& bytes;
        std::size_t limit;
        const char* start;
    };
    // The cut by 100 bytes breaks the block size, but the cut by 2880 leaves 14 whole blocks. That
    // one can be noticed only by working out the size from the header.
    for (const Case& c : {Case{"over the limit", image, image.size() - 1, "The camera's image of "},
                          Case{"header without its data", headerOnly, 1 << 20, "The camera sent 2880 bytes"},
                          Case{"cut mid-block", image.substr(0, image.size() - 100), 1 << 20, "The camera sent "},
                          Case{"last block missing", image.substr(0, image.size() - 2880), 1 << 20, "The camera sent "},
                          Case{"text", notFits, 1 << 20, "The camera sent 5760 bytes that are not a FITS image"},
                          Case{"not a primary image", table, 1 << 20, "The camera sent "}}) {
        SCOPED_TRACE(c.name);
        const std::string problem = fitsBlobProblem(c.bytes.data(), c.bytes.size(), c.limit);
        // `rfind` from position 0 matches only at the start, so this checks the beginning of the
        // message.
        EXPECT_EQ(problem.rfind(c.start, 0), 0u) << problem;
        EXPECT_NE(problem.find("nothing was written"), std::string::npos) << problem;
    }
    // A null pointer with no bytes must give a problem, not a crash.
    EXPECT_NE(fitsBlobProblem(nullptr, 0, 100), "");
}

}  // namespace
}  // namespace vantrel::test
