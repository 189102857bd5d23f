// The dome seen from below, flattened onto the disk.
#include "platform/DomeProjection.h"

#include <gtest/gtest.h>

#include <cmath>

namespace vantrel::test {
namespace {

struct Projected {
    double az, alt, x, y;
};

class ProjectionTest : public ::testing::TestWithParam<Projected> {};

// Seen from below: north up (y = -1 on the horizon), east on the left.
TEST_P(ProjectionTest, PutsThePlaceOnTheDisk) {
    const Projected& p = GetParam();
    const DiskPosition d = project(p.az, p.alt);
    EXPECT_NEAR(d.x, p.x, 1e-12);
    EXPECT_NEAR(d.y, p.y, 1e-12);
}

INSTANTIATE_TEST_SUITE_P(Places, ProjectionTest,
                         ::testing::Values(Projected{0, 90, 0, 0}, Projected{123, 90, 0, 0}, Projected{0, 0, 0, -1},
                                           Projected{90, 0, -1, 0}, Projected{180, 45, 0, 0.5}, Projected{270, 0, 1, 0},
                                           Projected{360, 30, 0, -2.0 / 3},
                                           Projected{45, 0, -std::sqrt(0.5), -std::sqrt(0.5)},
                                           // held to the horizon and the zenith
                                           Projected{90, -10, -1, 0}, Projected{90, 95, 0, 0}));

}  // namespace
}  // namespace vantrel::test
