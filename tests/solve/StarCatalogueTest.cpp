// The stars of astrometry.net's index files. Tests that need the installed
// Tycho-2 files skip, saying so, where they are missing.
#include "solve/StarCatalogue.h"

#include "support/TempDirs.h"

#include <gtest/gtest.h>

#include <erfa.h>
#include <erfam.h>
#include <cmath>
#include <filesystem>
#include <fstream>

namespace vantrel::test {
namespace {

const std::string kTycho10 = std::string(kDefaultIndexFolder) + "/index-tycho2-10.littleendian.fits";

double separationDeg(const CatalogueStar& a, const CatalogueStar& b) {
    return eraSeps(a.raDeg * ERFA_DD2R, a.decDeg * ERFA_DD2R, b.raDeg * ERFA_DD2R, b.decDeg * ERFA_DD2R) * ERFA_DR2D;
}

class InstalledCatalogueTest : public ::testing::Test {
protected:
    void SetUp() override {
        if (!std::filesystem::exists(kTycho10))
            GTEST_SKIP() << kTycho10 << " is not installed (astrometry-data-tycho2-10-19-littleendian)";
    }
};

TEST_F(InstalledCatalogueTest, StarsInTheCircleBrightestFirstEachOnce) {
    const auto catalogue = StarCatalogue::open(kDefaultIndexFolder);
    ASSERT_FALSE(catalogue->empty());
    // The belt and sword of Orion, 1.5 degrees round.
    const CatalogueStar centre{83.8, -3.0, 0};
    const std::vector<CatalogueStar> stars = catalogue->starsWithin(centre.raDeg, centre.decDeg, 1.5);
    ASSERT_GT(stars.size(), 20u);
    for (std::size_t i = 0; i < stars.size(); ++i) {
        EXPECT_LE(separationDeg(stars[i], centre), 1.5);
        EXPECT_GT(stars[i].magnitude, -2);
        EXPECT_LT(stars[i].magnitude, 14);
        if (i > 0) {
            EXPECT_LE(stars[i - 1].magnitude, stars[i].magnitude);
        }
        for (std::size_t j = 0; j < i; ++j) EXPECT_GT(separationDeg(stars[i], stars[j]) * 3600, 1.0);
    }
    // A smaller circle holds some of the same stars and nothing else.
    const std::vector<CatalogueStar> inner = catalogue->starsWithin(centre.raDeg, centre.decDeg, 0.75);
    EXPECT_GT(inner.size(), 0u);
    EXPECT_LT(inner.size(), stars.size());
    for (const CatalogueStar& star : inner) {
        bool found = false;
        for (const CatalogueStar& outer : stars) found |= separationDeg(star, outer) * 3600 < 0.01;
        EXPECT_TRUE(found) << star.raDeg << " " << star.decDeg;
    }
    EXPECT_TRUE(catalogue->starsWithin(83.8, -3.0, 0).empty());
}

TEST_F(InstalledCatalogueTest, AStarHeldByTwoFilesComesOnce) {
    TempDir folder;
    std::filesystem::create_symlink(kTycho10, folder.path() + "/index-a.fits");
    std::filesystem::create_symlink(kTycho10, folder.path() + "/index-b.fits");
    const auto twice = StarCatalogue::open(folder.path());
    ASSERT_EQ(twice->fileNames().size(), 2u);
    const std::size_t fromBoth = twice->starsWithin(200, 40, 2).size();
    std::filesystem::remove(folder.path() + "/index-b.fits");
    const auto once = StarCatalogue::open(folder.path());
    EXPECT_EQ(fromBoth, once->starsWithin(200, 40, 2).size());
    EXPECT_GT(fromBoth, 0u);
}

TEST(StarCatalogue, AFolderWithoutUsableIndexFilesIsEmpty) {
    TempDir folder;
    std::ofstream(folder.path() + "/index-broken.fits") << "not a FITS file";
    std::ofstream(folder.path() + "/stars.txt") << "1 2 3";
    for (const std::string& path : {folder.path(), folder.path() + "/missing"}) {
        const auto catalogue = StarCatalogue::open(path);
        EXPECT_TRUE(catalogue->empty());
        EXPECT_TRUE(catalogue->starsWithin(10, 10, 5).empty());
    }
}

}  // namespace
}  // namespace vantrel::test
