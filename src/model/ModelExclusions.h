#pragma once
// The points a user left out of the fit (and those taken back in that the
// fit would leave out by itself), kept beside the model file so that
// the window and the command line judge the same set. Each excluded point is
// named by its UTC time and image, not by its place in the file, so that a
// model file started afresh does not inherit them.
#include "model/ModelFile.h"

#include <string>
#include <vector>

namespace vantrel::model {

// "<model file>.excluded"
std::string exclusionsPath(const std::string& modelFile);

// The point numbers (from 1, in file order) named in the exclusions file;
// none when it is missing or names none of these points.
std::vector<int> readExclusions(const std::string& modelFile, const ModelFileContents& contents);

// Writes the exclusions file for these point numbers, or removes it when
// there are none. Throws AutomationError when it cannot be written.
void writeExclusions(const std::string& modelFile, const ModelFileContents& contents, const std::vector<int>& points);

// The points the user took back from the automatic left-outs, kept the same
// way in "<model file>.kept".
std::string keptPointsPath(const std::string& modelFile);
std::vector<int> readKeptPoints(const std::string& modelFile, const ModelFileContents& contents);
void writeKeptPoints(const std::string& modelFile, const ModelFileContents& contents, const std::vector<int>& points);

}  // namespace vantrel::model
