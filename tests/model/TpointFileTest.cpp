#include "model/TpointFile.h"

#include <gmock/gmock.h>

#include <cmath>
#include <cstdlib>
#include <sstream>

namespace vantrel::model {
namespace {

using ::testing::ElementsAre;
using ::testing::IsEmpty;

// What the export promises: a position or sidereal time read back within 0.05".
constexpr double kArcsec = 1.0 / 3600.0;
constexpr double kTolerance = 0.05 * kArcsec;  // in degrees

double hoursApart(double a, double b) {
    double d = std::fmod(std::fabs(a - b), 24.0);
    return std::fmin(d, 24.0 - d);
}

ModelRecord record(double solvedRa, double solvedDec, double mountRa, double mountDec, double lst, std::string side,
                   double latitude = 39 + 26 * kArcsec, std::string utc = "2026-12-15T03:45:00") {
    ModelRecord r;
    r.point.utc = std::move(utc);
    r.point.solvedRaHours = solvedRa;
    r.point.solvedDecDeg = solvedDec;
    r.point.mountRaHours = mountRa;
    r.point.mountDecDeg = mountDec;
    r.point.lstHours = lst;
    r.point.pierSide = std::move(side);
    r.point.latitudeDeg = latitude;
    r.point.longitudeDeg = -105.25;
    r.point.mountAzDeg = 120;
    r.point.mountAltDeg = 50;
    r.hasSite = r.hasLst = true;
    return r;
}

// Both sides of the pier, declinations just south of the equator, RA at the
// ends of the day and values that round up into the next minute.
std::vector<ModelRecord> fixture() {
    return {
        record(5.123456789, 45.987654321, 5.1231, 45.9871, 7.25, "west"),
        record(20.5, 10.25, 20.4999, 10.2498, 17.0, "east"),
        record(23.99999999, -0.2, 0.00001, -0.2004, 23.9999999, "east"),
        record(1 + 59 / 60.0 + 59.99996 / 3600, 12 + 59 / 60.0 + 59.9996 * kArcsec, 11.99999, -0.2, 3 + 59.999996 / 60,
               ""),
        record(12.5, 89.9999, 12.5, 89.99999999, 12.0, "east"),
    };
}

void expectSameObservation(const ModelPoint& got, const ModelPoint& want) {
    EXPECT_LT(hoursApart(got.solvedRaHours, want.solvedRaHours) * 15, kTolerance);
    EXPECT_NEAR(got.solvedDecDeg, want.solvedDecDeg, kTolerance);
    EXPECT_LT(hoursApart(got.mountRaHours, want.mountRaHours) * 15, kTolerance);
    EXPECT_NEAR(got.mountDecDeg, want.mountDecDeg, kTolerance);
    EXPECT_LT(hoursApart(got.lstHours, want.lstHours) * 15, kTolerance);
}

TEST(TpointFile, ReadsBackWhatItWrites) {
    const std::vector<ModelRecord> records = fixture();
    const std::string text = writeTpoint(records, "Vantrel II model, run 3");

    ASSERT_TRUE(looksLikeTpoint(text)) << text;
    const ModelFileContents back = readModelText(text);
    EXPECT_EQ(back.format, ModelFileFormat::Tpoint);
    EXPECT_EQ(back.caption, "Vantrel II model, run 3");
    EXPECT_THAT(back.skippedLines, IsEmpty());
    ASSERT_EQ(back.records.size(), records.size()) << text;
    for (std::size_t i = 0; i < records.size(); ++i) {
        SCOPED_TRACE(i);
        const ModelRecord& r = back.records[i];
        expectSameObservation(r.point, records[i].point);
        // Only the far side is in the file; the near side reads as unknown.
        EXPECT_EQ(r.point.pierSide, records[i].point.pierSide == "east" ? "east" : "");
        EXPECT_NEAR(r.point.latitudeDeg, records[0].point.latitudeDeg, 0.5 * kArcsec);
        EXPECT_EQ(r.point.longitudeDeg, 0.0);
        EXPECT_EQ(r.point.utc, "2026-12-15T00:00:00");
        EXPECT_TRUE(r.hasSite);
        EXPECT_TRUE(r.hasLst);
        EXPECT_EQ(r.line, static_cast<int>(5 + i));
    }
}

// The export read the way another analyser would: fields split on blanks,
// sexagesimal added up by hand, the far side undone from a declination
// beyond the pole.
struct Observation {
    double starRa, starDec, telescopeRa, telescopeDec, lst;
    bool beyondPole;
};

std::vector<Observation> observationsIn(const std::string& text, std::vector<std::string>& latitudeFields) {
    std::istringstream in(text);
    std::vector<std::vector<std::string>> lines;
    for (std::string line; std::getline(in, line);) {
        std::istringstream words(line);
        std::vector<std::string> fields;
        for (std::string w; words >> w;) fields.push_back(w);
        lines.push_back(fields);
    }
    auto d = [](const std::string& s) { return std::strtod(s.c_str(), nullptr); };
    auto sexagesimal = [&](const std::vector<std::string>& f, std::size_t i) {
        const double v = std::fabs(d(f[i])) + d(f[i + 1]) / 60 + d(f[i + 2]) / 3600;
        return f[i][0] == '-' ? -v : v;
    };
    // Caption, two options, the latitude line, then observations up to END.
    latitudeFields = lines.at(3);
    std::vector<Observation> out;
    for (std::size_t i = 4; i < lines.size() && lines[i] != std::vector<std::string>{"END"}; ++i) {
        const std::vector<std::string>& f = lines[i];
        EXPECT_EQ(f.size(), 14u);
        if (f.size() != 14) continue;
        Observation o{sexagesimal(f, 0), sexagesimal(f, 3),        sexagesimal(f, 6),
                      sexagesimal(f, 9), d(f[12]) + d(f[13]) / 60, false};
        if (o.telescopeDec > 90) {
            o.beyondPole = true;
            o.telescopeDec = 180 - o.telescopeDec;
            o.telescopeRa = std::fmod(o.telescopeRa + 12, 24);
        }
        out.push_back(o);
    }
    return out;
}

TEST(TpointFile, ExportReadByAnIndependentParserGivesTheSameObservations) {
    const std::vector<ModelRecord> records = fixture();
    std::vector<std::string> latitude;
    const std::vector<Observation> seen = observationsIn(writeTpoint(records, "check"), latitude);

    EXPECT_THAT(latitude, ElementsAre("+39", "00", "26", "2026", "12", "15"));
    ASSERT_EQ(seen.size(), records.size());
    for (std::size_t i = 0; i < records.size(); ++i) {
        SCOPED_TRACE(i);
        ModelPoint got = records[i].point;
        got.solvedRaHours = seen[i].starRa;
        got.solvedDecDeg = seen[i].starDec;
        got.mountRaHours = seen[i].telescopeRa;
        got.mountDecDeg = seen[i].telescopeDec;
        got.lstHours = seen[i].lst;
        expectSameObservation(got, records[i].point);
        EXPECT_EQ(seen[i].beyondPole, records[i].point.pierSide == "east");
    }
}

TEST(TpointFile, WritesCarriedRoundingSignsAndTheFarSideExactly) {
    struct Case {
        ModelRecord record;
        std::string caption, expected;
    };
    const Case cases[] = {
        // 59.99996 s, 59.9996" and 59.999996 min all carry; the near side as is.
        {record(1 + 59 / 60.0 + 59.99996 / 3600, 12 + 59 / 60.0 + 59.9996 * kArcsec, 11.99999, -0.2, 3 + 59.999996 / 60,
                "west"),
         "Vantrel II",
         "Vantrel II\n:EQUAT\n:NODA\n+39 00 26 2026 12 15\n"
         "02 00 00.0000 +13 00 00.000 11 59 59.9640 -00 12 00.000 04 00.00000\nEND\n"},
        // RA rounding up to 24 h is 0 h; the far side's Dec is 180 - Dec, its RA 12 h on.
        {record(23.99999999, -0.2, 0.5, -0.2, 0.0, "east", -0.2, "2027-01-02T23:59:59"), "South",
         "South\n:EQUAT\n:NODA\n-00 12 00 2027 01 02\n"
         "00 00 00.0000 -00 12 00.000 12 30 00.0000 +180 12 00.000 00 00.00000\nEND\n"},
        // Next to the pole the far side stays beyond 90; no date without a UTC;
        // the caption kept to one line that is no comment.
        {record(18.25, 89.9999, 18.25, 89.99999999, 23.9999999999, "east", -(33 + 52 / 60.0 + 4 * kArcsec), ""),
         "!Run 3\r\nsecond",
         "Run 3  second\n:EQUAT\n:NODA\n-33 52 04\n"
         "18 15 00.0000 +89 59 59.640 06 15 00.0000 +90 00 00.001 00 00.00000\nEND\n"},
    };
    for (const Case& c : cases) EXPECT_EQ(writeTpoint({c.record}, c.caption), c.expected);
}

const std::string kObservation = "05 30 00.0000 +45 00 00.000 05 29 58.0000 +44 59 50.000 07 15.00000";

TEST(TpointFile, TellsSuchFilesFromTheModelFile) {
    struct Case {
        const char* name;
        std::string text;
        bool tpoint;
        std::size_t records;
    };
    const Case cases[] = {
        {"model file, twelve columns",
         std::string(kModelFileHeader) + "\r\n" +
             "2026-12-15T03:45:00,5.5,45,5.49,44.99,/img/a.fits,39,-105,7.25,west,120,50\r\n",
         false, 1},
        {"model file, six columns",
         "utc,mountRaHours,mountDecDeg,solvedRaHours,solvedDecDeg,image\r\n"
         "2026-12-15T03:45:00,5.5,45,5.49,44.99,/img/a.fits\r\n",
         false, 1},
        {"model lines without their header",
         "2026-12-15T03:45:00,5.5,45,5.49,44.99,a.fits\n2026-12-15T03:50:00,6.5,45,6.49,44.99,b.fits\n", false, 2},
        {"model lines, the first cut short to a colon",
         ":45:00,5.5,45,5.49,44.99,a.fits\n2026-12-15T03:50:00,6.5,45,6.49,44.99,b.fits\n", false, 2},
        {"latitude line without a date", "Caption\n+39 00 26\n" + kObservation + "\nEND\n", true, 1},
        {"latitude line with the six run values, no options, no END",
         "Caption\n+39 00 26 2026 12 15 -5.50 870.00 1300.00  0.50 0.5500 0.0065\n" + kObservation + "\n", true, 1},
        {"option lines", "Caption\n:NODA\n:EQUAT\n+39 00 26 2026 12 15\n" + kObservation + "\nEND\n", true, 1},
        {"option lines only", "Caption\n:EQUAT\n:NODA\nEND\n", true, 0},
        {"comment before the caption", "!from elsewhere\nCaption\n+39 00 26\n" + kObservation + "\n", true, 1},
        {"caption with a comma", "Vantrel II, run 3\n+39 00 26\n" + kObservation + "\n", true, 1},
        {"prose", "Notes on the night\nseeing 2 arc seconds\n", false, 0},
        {"nothing", "", false, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(looksLikeTpoint(c.text), c.tpoint);
        const ModelFileContents contents = readModelText(c.text);
        EXPECT_EQ(contents.format, c.tpoint ? ModelFileFormat::Tpoint : ModelFileFormat::ModelCsv);
        EXPECT_EQ(contents.records.size(), c.records);
    }
}

TEST(TpointFile, CountsLinesThatDoNotParseByTheirNumber) {
    struct Case {
        const char* name;
        std::string text;
        std::vector<int> skipped, recordLines;
        bool hasSite;
        std::string problem = "";
    };
    const Case cases[] = {
        {"bad observations",
         "Caption\n:EQUAT\n+39 00 26 2026 12 15\n" + kObservation + "\n" +
             "05 60 00.0000 +45 00 00.000 05 29 58.0000 +44 59 50.000 07 15.00000\n"  // minutes 60
             "05 30 00.0000 +45 00 00.000 05 29 58.0000 +44 59 50.000 07\n"           // 13 fields
             "\n" +
             kObservation + "\n" +
             "05 30 00.0000 +91 00 00.000 05 29 58.0000 +44 59 50.000 07 15.00000\n"  // star beyond the pole
             "seeing poor\n"
             "05 30 00.0000 +45 00 00.000 05 29 58.0000 +44 59 50.000 07 60.00000\n"   // sidereal minutes 60
             "-05 30 00.0000 +45 00 00.000 05 29 58.0000 +44 59 50.000 07 15.00000\n"  // signed RA
             "END\nnot read\n",
         {5, 6, 9, 10, 11, 12},
         {4, 8},
         true},
        // Fitted at some other latitude every term would be wrong: refused.
        {"bad latitude line",
         "Caption\n+39 75 00\n" + kObservation + "\n",
         {},
         {},
         false,
         "Line 2 should give the latitude (\"+dd mm ss\", then perhaps the date) but cannot be read: without it "
         "the points cannot be fitted."},
        {"no latitude line", "Caption\n:EQUAT\n" + kObservation + "\n", {}, {3}, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const ModelFileContents contents = readTpoint(c.text);
        EXPECT_EQ(contents.problem, c.problem);
        EXPECT_EQ(contents.skippedLines, c.skipped);
        std::vector<int> lines;
        for (const ModelRecord& r : contents.records) {
            lines.push_back(r.line);
            EXPECT_EQ(r.hasSite, c.hasSite);
        }
        EXPECT_EQ(lines, c.recordLines);
    }
}

// Laid out like a public example of such a file: a comment line before the
// caption, the run values after the date, the far side beyond the pole,
// CR LF line ends. Tabs, a sign written apart and "-00" are added here.
TEST(TpointFile, ReadsAHandWrittenFileToTheRightNumbers) {
    const std::string text =
        "!Exported by an observatory program\r\n"
        "South site, 2025-03-09\r\n"
        ":NODA\r\n"
        ":EQUAT\r\n"
        "-33 52 04 2025 3 9 12.50 1008.00 40.00  0.65 0.5500 0.0065\r\n"
        "14 03 49.4046 -60 22 22.794 02 03 51.1000 +239 37 30.000  13 57.500\r\n"
        "\r\n"
        "! between observations\r\n"
        "05\t30 00.0000\t-00 30 00.000 05 29 58.5000 - 00 29 57.000  05 31.250\r\n"
        "18 36 56.3360 -80 00 10.000 06 36 50.0000 -100 00 05.000  18 40.000\r\n"
        "end\r\n"
        "12 00 00.0000 +10 00 00.000 12 00 00.0000 +10 00 00.000  12 00.000\r\n";
    struct Expected {
        double solvedRa, solvedDec, mountRa, mountDec, lst;
        const char* side;
        int line;
    };
    const Expected expected[] = {
        {14 + 3 / 60.0 + 49.4046 / 3600, -(60 + 22 / 60.0 + 22.794 / 3600), 2 + 3 / 60.0 + 51.1 / 3600 + 12,
         180 - (239 + 37 / 60.0 + 30 / 3600.0), 13 + 57.5 / 60, "east", 6},
        {5.5, -0.5, 5 + 29 / 60.0 + 58.5 / 3600, -(29 / 60.0 + 57 / 3600.0), 5 + 31.25 / 60, "", 9},
        {18 + 36 / 60.0 + 56.336 / 3600, -(80 + 10 / 3600.0), 6 + 36 / 60.0 + 50 / 3600.0 + 12, -180 + 100 + 5 / 3600.0,
         18 + 40 / 60.0, "east", 10},
    };

    const ModelFileContents contents = readModelText(text);
    EXPECT_EQ(contents.format, ModelFileFormat::Tpoint);
    EXPECT_EQ(contents.caption, "South site, 2025-03-09");
    EXPECT_THAT(contents.skippedLines, IsEmpty());
    ASSERT_EQ(contents.records.size(), std::size(expected));
    for (std::size_t i = 0; i < std::size(expected); ++i) {
        SCOPED_TRACE(i);
        const ModelRecord& r = contents.records[i];
        const Expected& e = expected[i];
        EXPECT_NEAR(r.point.solvedRaHours, e.solvedRa, 1e-9);
        EXPECT_NEAR(r.point.solvedDecDeg, e.solvedDec, 1e-9);
        EXPECT_NEAR(r.point.mountRaHours, e.mountRa, 1e-9);
        EXPECT_NEAR(r.point.mountDecDeg, e.mountDec, 1e-9);
        EXPECT_NEAR(r.point.lstHours, e.lst, 1e-9);
        EXPECT_EQ(r.point.pierSide, e.side);
        EXPECT_EQ(r.line, e.line);
        EXPECT_NEAR(r.point.latitudeDeg, -(33 + 52 / 60.0 + 4 / 3600.0), 1e-9);
        EXPECT_EQ(r.point.longitudeDeg, 0.0);
        EXPECT_EQ(r.point.utc, "2025-03-09T00:00:00");
    }
}

}  // namespace
}  // namespace vantrel::model
