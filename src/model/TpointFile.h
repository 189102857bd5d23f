#pragma once
// TPOINT-style input files: written for other analysers, read so that a model
// measured elsewhere gets the same report. See docs/model.md for the layout.
// A text of either kind is read with readModelText (model/ModelFile.h), which
// hands such a file to readTpoint.
#include "model/ModelFile.h"

#include <string>
#include <string_view>
#include <vector>

namespace vantrel::model {

// The observations as records: the solved and mount positions, the sidereal
// time, the latitude, the pier side from the encoding, the date as UTC
// midnight when the latitude line has one. hasSite and hasLst are true; the
// longitude is not in such a file and stays 0.
ModelFileContents readTpoint(std::string_view text);

// The whole file for `records` (their site and sidereal time complete),
// headed by `caption`.
std::string writeTpoint(const std::vector<ModelRecord>& records, const std::string& caption);

// The export of the model file at `modelFile` (its records complete): headed
// by the program, its version and the file's name.
std::string tpointExport(const std::vector<ModelRecord>& records, const std::string& modelFile);

}  // namespace vantrel::model
