#pragma once
// What reading a pointing model's text gives, whichever kind of file it is,
// and the lines both readers go through.
#include "observatory/PointingModelFile.h"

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

}  // namespace vantrel::model
