#pragma once
// Reading the points of a pointing model: the backends' model file (six or
// twelve columns) or a TPOINT-style input file. The text's kind is recognised
// once (model/ModelFormat.h), then that kind's reader alone reads it.
#include "model/ModelCsvFile.h"
#include "model/ModelFormat.h"
#include "model/ModelText.h"

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace vantrel::model {

// Never throws; what cannot be read is counted in skippedLines.
ModelFileContents readModelText(std::string_view text);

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
