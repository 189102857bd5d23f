// An image received from a camera: saved under the next name with the
// mount's position, or refused with nothing written; when its exposure began.
#include "indi/CameraImage.h"

#include "platform/AutomationError.h"
#include "sim/FitsFile.h"
#include "solve/WcsSolution.h"
#include "support/TempDirs.h"

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <optional>
#include <set>

namespace vantrel::test {
namespace {

// The constructor makes one FITS image in `scratch` and keeps its bytes in `sent`, as a camera
// would deliver them. Saves go to the separate folder `images`, so `names()` shows exactly what a
// save left behind. The image has an EXPTIME card but is given no position, so a pointing hint in
// a saved file must come from the position passed to the save.
class CameraImageTest : public ::testing::Test {
protected:
    CameraImageTest() {
        const std::string path = scratch.path() + "/sent.fits";
        sim::fits::writeImage(path, 32, 24, std::vector<std::uint16_t>(32 * 24, 300), {{"EXPTIME", 5.0, ""}});
        std::ifstream in(path, std::ios::binary);
        sent.assign(std::istreambuf_iterator<char>(in), {});
    }
    // A sorted set, because a directory is listed in no particular order. Unfinished part files
    // are listed too, which lets a test notice one left behind.
    std::set<std::string> names() const {
        std::set<std::string> found;
        for (const auto& entry : std::filesystem::directory_iterator(images.path()))
            found.insert(entry.path().filename().string());
        return found;
    }

    // Members are built before the constructor's body runs, which already writes into `scratch`.
    TempDir scratch, images;
    std::string sent;
};

TEST_F(CameraImageTest, SavedUnderTheNextNumberWithTheMountsPosition) {
    // The highest finished number is 7, so the next is 8, and the part file already sits on that
    // very number. The new save has to take 8 all the same, not skip to 9.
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

    // No trailing slash on the folder this time: both spellings must give a path with a single
    // separator. With 8 now taken the number is 9, and without a position no pointing cards may be
    // added.
    const std::string second = saveCameraImage(sent.data(), sent.size(), images.path(), "MAP", std::nullopt, 1 << 20);
    EXPECT_EQ(second, images.path() + "/MAP.00000009.FIT");
    EXPECT_FALSE(readPointingHint(second).has_value());
    std::ifstream in(second, std::ios::binary);
    EXPECT_EQ(std::string(std::istreambuf_iterator<char>(in), {}), sent) << "stored exactly as sent";
}

TEST_F(CameraImageTest, RefusedImagesLeaveTheFolderAsItWas) {
    writeAll(images / "MAP.00000001.FIT", "x");
    // 5760 is two FITS blocks of 2880 bytes, so the length alone gives no ground for refusal; the
    // content has to.
    const std::string notFits(5760, '#');
    struct Case {
        const char* name;
        const std::string& bytes;
        std::size_t limit;
    };
    // A limit one byte below the image's size puts the refusal exactly at the boundary.
    for (const Case& c : {Case{"too large", sent, sent.size() - 1}, Case{"not FITS", notFits, 1 << 20}}) {
        SCOPED_TRACE(c.name);
        try {
            saveCameraImage(c.bytes.data(), c.bytes.size(), images.path(), "MAP", SkyPosition{1, 2}, c.limit);
            ADD_FAILURE() << "saved";
        } catch (const AutomationError& e) {
            EXPECT_EQ(e.number(), kImageRefused);
            EXPECT_NE(e.description().find("nothing was written"), std::string::npos) << e.description();
        }
        // An exact match of the whole listing, so a leftover part file fails the test as well as a
        // finished image would.
        EXPECT_EQ(names(), std::set<std::string>{"MAP.00000001.FIT"});
    }
}

// A moment on one fixed day. The fractional seconds need an explicit cast to the clock's ticks,
// which cuts off anything finer; read times are therefore compared within a microsecond.
UtcTime at(int hour, int minute, double second) {
    using namespace std::chrono;
    return sys_days{2026y / December / 15} + hours{hour} + minutes{minute} +
           duration_cast<system_clock::duration>(duration<double>(second));
}

TEST(FitsDateTimeTest, ReadsDateAndTimeToTheFractionAndNothingElse) {
    const std::pair<const char*, std::optional<UtcTime>> cases[] = {
        {"2026-12-15T03:25:35", at(3, 25, 35)},
        {"2026-12-15T03:25:35.250", at(3, 25, 35.25)},
        {"2026-12-15T23:59:59.999", at(23, 59, 59.999)},
        {"2026-12-15", std::nullopt},  // no time: not midnight
        {"2026-13-15T03:25:35", std::nullopt},
        {"2026-12-15T25:00:00", std::nullopt},
        // Beyond the clock's nanoseconds (from a fuzzed image card).
        {"4053-12-15T03:25:35", std::nullopt},
        {"1492-10-12T03:25:35", std::nullopt},
        {"yesterday", std::nullopt},
        {"", std::nullopt},
    };
    for (const auto& [text, expected] : cases) {
        SCOPED_TRACE(text);
        const std::optional<UtcTime> read = fitsDateTime(text);
        ASSERT_EQ(read.has_value(), expected.has_value());
        if (expected) {
            EXPECT_NEAR(std::chrono::duration<double>(*read - *expected).count(), 0, 1e-6);
        }
    }
}

TEST_F(CameraImageTest, TheObservationStartIsTheDateObsCard) {
    const std::string with = scratch / "with.fits", without = scratch / "without.fits";
    sim::fits::writeImage(with, 8, 8, std::vector<std::uint16_t>(64, 1),
                          {{"DATE-OBS", std::string("2026-12-15T03:25:35.250"), "UTC start of exposure"}});
    sim::fits::writeImage(without, 8, 8, std::vector<std::uint16_t>(64, 1), {{"EXPTIME", 5.0, ""}});
    const std::optional<UtcTime> start = readObservationStart(with);
    ASSERT_TRUE(start.has_value());
    EXPECT_NEAR(std::chrono::duration<double>(*start - at(3, 25, 35.25)).count(), 0, 1e-6);
    EXPECT_FALSE(readObservationStart(without).has_value());
    // A file that does not exist reads as no start, just like a missing card, and does not throw.
    EXPECT_FALSE(readObservationStart(scratch / "none.fits").has_value());
}

// The driver's DATE-OBS is taken when it can be this exposure's start as
// this computer saw it; a camera clock set otherwise is not.
TEST(ExposureStartTest, TheDriversStartWhenItFitsBetweenRequestAndArrivalElseTheRequest) {
    const UtcTime requested = at(3, 0, 10.0), arrived = at(3, 0, 16.0);
    struct Case {
        const char* name;
        std::optional<UtcTime> dateObs;
        UtcTime expected;
    };
    // The window runs from a little before the request to the arrival. A start 1.0 s early is
    // taken, as a driver that drops the fraction turns 10.3 into 10.0 or less; 1.5 s early is not,
    // nor is 0.5 s after the arrival. Whatever falls outside gives the request's time.
    const Case cases[] = {
        {"no card", std::nullopt, requested},
        {"a little after the request", at(3, 0, 10.3), at(3, 0, 10.3)},
        {"cut to whole seconds", at(3, 0, 9.0), at(3, 0, 9.0)},
        {"well before the request", at(3, 0, 8.5), requested},
        {"after the image came", at(3, 0, 16.5), requested},
        {"a clock ten minutes ahead", at(3, 10, 10.3), requested},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(exposureStart(c.dateObs, requested, arrived), c.expected);
    }
}

}  // namespace
}  // namespace vantrel::test
