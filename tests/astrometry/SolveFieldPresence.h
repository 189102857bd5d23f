#pragma once
// The real solver's tests need astrometry.net and its Tycho-2 index files;
// where they are missing the tests skip and say what to install.
#include "solve/StarCatalogue.h"

#include <cstdlib>
#include <filesystem>
#include <sstream>
#include <string>

namespace vantrel::test {

// Empty when solve-field and the index files are installed; otherwise what is missing.
inline std::string missingSolver() {
    const char* path = std::getenv("PATH");
    std::stringstream folders(path ? path : "");
    bool found = false;
    for (std::string folder; !found && std::getline(folders, folder, ':');) {
        std::error_code unreadable;  // a folder this user may not look into
        found = !folder.empty() && std::filesystem::exists(folder + "/solve-field", unreadable);
    }
    if (!found) return "solve-field is not on the PATH (apt-get install astrometry.net)";
    if (!std::filesystem::exists(std::string(kDefaultIndexFolder) + "/index-tycho2-10.littleendian.fits"))
        return "the Tycho-2 index files are missing (apt-get install astrometry-data-tycho2-10-19-littleendian)";
    return "";
}

}  // namespace vantrel::test
