// An image received from a camera: saved under the next name with the
// mount's position, or refused with nothing written.
#include "indi/CameraImage.h"

#include "platform/AutomationError.h"
#include "sim/FitsFile.h"
#include "solve/WcsSolution.h"
#include "support/TempDirs.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <set>

namespace vantrel::test {
namespace {

class CameraImageTest : public ::testing::Test {
protected:
    CameraImageTest() {
        const std::string path = scratch.path() + "/sent.fits";
        sim::fits::writeImage(path, 32, 24, std::vector<std::uint16_t>(32 * 24, 300), {{"EXPTIME", 5.0, ""}});
        std::ifstream in(path, std::ios::binary);
        sent.assign(std::istreambuf_iterator<char>(in), {});
    }
    std::set<std::string> names() const {
        std::set<std::string> found;
        for (const auto& entry : std::filesystem::directory_iterator(images.path()))
            found.insert(entry.path().filename().string());
        return found;
    }

    TempDir scratch, images;
    std::string sent;
};

TEST_F(CameraImageTest, SavedUnderTheNextNumberWithTheMountsPosition) {
    writeAll(images / "MAP.00000007.FIT", "an earlier image");
    writeAll(images / "MAP.00000008.FIT.part", "left by a failure");
    const std::string path =
        saveCameraImage(sent.data(), sent.size(), images.path() + "/", "MAP", SkyPosition{83.75, -5.5}, 1 << 20);
    EXPECT_EQ(path, images.path() + "/MAP.00000008.FIT");
    EXPECT_EQ(names(), (std::set<std::string>{"MAP.00000007.FIT", "MAP.00000008.FIT"}))
        << "a part file left by a failure neither blocks nor stays";
    const auto hint = readPointingHint(path);
    ASSERT_TRUE(hint.has_value());
    EXPECT_DOUBLE_EQ(hint->first, 83.75);
    EXPECT_DOUBLE_EQ(hint->second, -5.5);

    const std::string second = saveCameraImage(sent.data(), sent.size(), images.path(), "MAP", std::nullopt, 1 << 20);
    EXPECT_EQ(second, images.path() + "/MAP.00000009.FIT");
    EXPECT_FALSE(readPointingHint(second).has_value());
    std::ifstream in(second, std::ios::binary);
    EXPECT_EQ(std::string(std::istreambuf_iterator<char>(in), {}), sent) << "stored exactly as sent";
}

TEST_F(CameraImageTest, RefusedImagesLeaveTheFolderAsItWas) {
    writeAll(images / "MAP.00000001.FIT", "x");
    const std::string notFits(5760, '#');
    struct Case {
        const char* name;
        const std::string& bytes;
        std::size_t limit;
    };
    for (const Case& c : {Case{"too large", sent, sent.size() - 1}, Case{"not FITS", notFits, 1 << 20}}) {
        SCOPED_TRACE(c.name);
        try {
            saveCameraImage(c.bytes.data(), c.bytes.size(), images.path(), "MAP", SkyPosition{1, 2}, c.limit);
            ADD_FAILURE() << "saved";
        } catch (const AutomationError& e) {
            EXPECT_EQ(e.number(), kImageRefused);
            EXPECT_NE(e.description().find("nothing was written"), std::string::npos) << e.description();
        }
        EXPECT_EQ(names(), std::set<std::string>{"MAP.00000001.FIT"});
    }
}

}  // namespace
}  // namespace vantrel::test
