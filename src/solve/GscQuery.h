#pragma once
// A small "gsc" catalogue program over the index files' stars: the query
// INDI's CCD simulator sends to draw real stars,
//   gsc -c RA DEC -r ARCMIN [-m FAINTEST | -m BRIGHTEST FAINTEST] [-n COUNT]
// (J2000 degrees, radius in arc minutes), answered with one line per star in
// the Guide Star Catalog's listing layout of twelve fields.
#include "solve/StarCatalogue.h"

#include <optional>
#include <string>
#include <vector>

namespace vantrel {

struct GscQuery {
    double raDeg = 0, decDeg = 0;
    double radiusArcmin = 0;
    double brightest = -30, faintest = 30;
    int count = 3000;
};

// The query of a command line (the arguments after the program's name), or
// nothing with `error` saying what is wrong.
std::optional<GscQuery> parseGscArguments(const std::vector<std::string>& arguments, std::string& error);

// The answer: a heading line, then the stars within the circle and the
// magnitudes, brightest first, at most `count`.
std::string gscListing(const GscQuery& query, const StarCatalogue& catalogue);

}  // namespace vantrel
