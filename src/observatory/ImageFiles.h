#pragma once
// Where a camera's saved images go: "<prefix>.<eight digits>.FIT" in the
// image folder, numbered on from the highest number of that prefix already
// there, so that numbering survives a restart.
#include <string>
#include <vector>

namespace vantrel {

// The highest number of "<prefix>.NNNNNNNN.FIT" files (any case of ".fit")
// in `folder`; 0 when none.
long highestImageNumber(const std::string& folder, const std::string& prefix);

// The path the next image gets. Creates the folder and its parents;
// AutomationError 76 when that fails.
std::string nextImagePath(const std::string& folder, const std::string& prefix);

// The paths of the "<prefix>.NNNNNNNN.FIT" files in `folder`, lowest number first.
std::vector<std::string> numberedImages(const std::string& folder, const std::string& prefix);

// Deletes those files older than the newest `keep`, except `spared` (whole
// paths). Nothing else in the folder is touched. Returns a description of
// each file that could not be deleted.
std::vector<std::string> pruneImages(const std::string& folder, const std::string& prefix, std::size_t keep,
                                     const std::vector<std::string>& spared);

}  // namespace vantrel
