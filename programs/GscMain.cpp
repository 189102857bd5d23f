// gsc: lists catalogue stars around a position from astrometry.net's index
// files, for programs that draw the sky from such a list (INDI's CCD
// simulator asks a "gsc" on its PATH). See solve/GscQuery.h.
#include "solve/GscQuery.h"

#include <cstdio>
#include <cstdlib>

int main(int argc, char** argv) {
    std::string error;
    const auto query = vantrel::parseGscArguments(std::vector<std::string>(argv + 1, argv + argc), error);
    if (!query) {
        std::fprintf(stderr, "gsc: %s\n", error.c_str());
        return 2;
    }
    // The index files' folder, unless the environment names another.
    const char* named = std::getenv("VANTREL_INDEX_FOLDER");
    const std::string folder = named && *named ? named : vantrel::kDefaultIndexFolder;
    const auto catalogue = vantrel::StarCatalogue::open(folder);
    if (catalogue->empty()) {
        std::fprintf(stderr, "gsc: no astrometry.net index files in %s\n", folder.c_str());
        return 1;
    }
    const std::string listing = vantrel::gscListing(*query, *catalogue);
    std::fwrite(listing.data(), 1, listing.size(), stdout);
    return 0;
}
