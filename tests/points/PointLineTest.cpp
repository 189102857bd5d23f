#include "points/PointLine.h"

#include <gtest/gtest.h>

namespace vantrel {
namespace {

// Point 7 at azimuth 45.5 and altitude 30.25, in the 50-character layout.
const std::string kPoint7 =
    "Map #  7              "
    " 45.5000000"
    "      "
    " 30.2500000";

TEST(PointLine, CutsAzimuthAndAltitudeFromTheirColumns) {
    ASSERT_EQ(kPoint7.size(), 50u);
    PointLineFields fields = parsePointLine(kPoint7);
    EXPECT_EQ(fields.azimuth, "  45.5000000 ");
    EXPECT_EQ(fields.altitude, " 30.2500000");
}

TEST(PointLine, ShortLinesGiveShortOrEmptyTexts) {
    struct Case {
        std::string line;
        std::string azimuth, altitude;
    };
    for (const Case& c :
         {Case{"", "", ""}, Case{kPoint7.substr(0, 21), "", ""}, Case{kPoint7.substr(0, 30), "  45.5000", ""},
          Case{kPoint7.substr(0, 45), "  45.5000000 ", " 30.25"},
          Case{kPoint7 + " extra", "  45.5000000 ", " 30.2500000"}}) {
        SCOPED_TRACE(c.line);
        PointLineFields fields = parsePointLine(c.line);
        EXPECT_EQ(fields.azimuth, c.azimuth);
        EXPECT_EQ(fields.altitude, c.altitude);
    }
}

}  // namespace
}  // namespace vantrel
