#pragma once
// Reading the points of a pointing model: the backends' model file (six or
// twelve columns) or a TPOINT-style input file, told apart by content.
#include "observatory/PointingModelFile.h"

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace vantrel::model {

struct ModelRecord {
    ModelPoint point;
    int line = 0;          // in its file, from 1
    bool hasSite = false;  // latitude and longitude were in the line
    bool hasLst = false;
    bool hasAzAlt = false;  // the mount's azimuth and altitude were in the line
};

enum class ModelFileFormat { ModelCsv, Tpoint };

struct ModelFileContents {
    ModelFileFormat format = ModelFileFormat::ModelCsv;
    std::vector<ModelRecord> records;
    std::vector<int> skippedLines;  // lines that looked like points but did not parse
    std::string caption;            // a TPOINT-style file's first line
    std::string problem;            // why the whole file cannot be used; "" when it can
};

// The lines of a text without their LF or CR LF ends (a last empty line included).
std::vector<std::string_view> textLines(std::string_view text);

// Never throws; what cannot be read is counted in skippedLines.
ModelFileContents readModelText(std::string_view text);

// The model file's own lines (the six older columns or all twelve).
ModelFileContents readModelCsv(std::string_view text);

// Where the points' missing site and sidereal time come from.
struct SiteFallback {
    std::optional<double> latitudeDeg, longitudeDeg;
    bool germanMount = false;  // the mount in use is German
};

// Fills each record's missing site from `fallback` and its missing sidereal
// time from its UTC and longitude. Returns "" or what is missing, in words.
std::string completeRecords(std::vector<ModelRecord>& records, const SiteFallback& fallback);

// Local apparent sidereal time in hours for "yyyy-mm-ddThh:mm:ss[.fff]" UTC;
// nullopt when the text is no such time.
std::optional<double> siderealHoursAt(std::string_view utc, double longitudeDeg);

}  // namespace vantrel::model
