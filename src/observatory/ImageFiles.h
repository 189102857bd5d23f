#pragma once
// Where a camera's saved images go: "<prefix>.<eight digits>.FIT" in the
// image folder, numbered on from the highest number of that prefix already
// there, so that numbering survives a restart.
#include <string>

namespace vantrel {

// The highest number of "<prefix>.NNNNNNNN.FIT" files (any case of ".fit")
// in `folder`; 0 when none.
long highestImageNumber(const std::string& folder, const std::string& prefix);

// The path the next image gets. Creates the folder and its parents;
// AutomationError 76 when that fails.
std::string nextImagePath(const std::string& folder, const std::string& prefix);

}  // namespace vantrel
