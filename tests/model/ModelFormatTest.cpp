#include "model/ModelFormat.h"

#include <gmock/gmock.h>

#include <string>

namespace vantrel::model {
namespace {

const std::string kObservation = "05 30 00.0000 +45 00 00.000 05 29 58.0000 +44 59 50.000 07 15.00000";

// The edges of the recognition: what the first line may be, where a comma
// gives the model file away, and what counts as a latitude, an observation
// and the end.
TEST(ModelFormat, RecognisesEachTextOnceByItsContent) {
    using enum ModelFileFormat;
    struct Case {
        const char* name;
        std::string text;
        ModelFileFormat format;
    };
    const Case cases[] = {
        {"the model file's header first", "utc,mountRaHours,mountDecDeg\n:EQUAT\n+39 00 26\nEND\n", ModelCsv},
        {"the header after a comment", "!note\nutc,mountRaHours,mountDecDeg\n:EQUAT\n", ModelCsv},
        {"a caption like the header", "utc,mountRaHours, run 3\n:EQUAT\n+39 00 26\nEND\n", ModelCsv},
        {"an option as the first line: no caption", ":EQUAT\n", Tpoint},
        {"an indented option", "Caption\n  :NODA\n", Tpoint},
        {"a comma after the caption, options or not", "Caption\n:EQUAT\n+39 00 26\n1,2\n", ModelCsv},
        {"commas in comments", "!a, b\nCaption\n! c, d\n:EQUAT\n", Tpoint},
        {"nothing after END is looked at", "Caption\n+39 00 26\nEND\n1,2,3\n", Tpoint},
        {"END in any case", "Caption\n+39 00 26\nend\n", Tpoint},
        {"no END: a word like it", "Caption\n+39 00 26\nENDE\n", ModelCsv},
        {"a latitude line alone", "Caption\n+39 00 26\n", ModelCsv},
        {"observations without a latitude line", "Caption\n" + kObservation + "\n" + kObservation + "\n", ModelCsv},
        {"the latitude line taken as the caption", "+39 00 26\n" + kObservation + "\n", ModelCsv},
        {"an empty caption", "\n+39 00 26\n" + kObservation + "\n", Tpoint},
        {"a latitude only counts as the first data line", "Caption\n" + kObservation + "\n+39 00 26\nEND\n", ModelCsv},
        {"a bad latitude line", "Caption\n+39 75 00\n" + kObservation + "\n", ModelCsv},
        {"seven numbers are no observation", "Caption\n+39 00 26\n1 2 3 4 5 6 7\n", ModelCsv},
        {"eight numbers are one", "Caption\n+39 00 26\n1 2 3 4 5 6 7 8\n", Tpoint},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(modelFileFormat(c.text), c.format);
        EXPECT_EQ(looksLikeTpoint(c.text), c.format == Tpoint);
    }
}

}  // namespace
}  // namespace vantrel::model
