#include "solve/GscQuery.h"

#include <erfa.h>
#include <erfam.h>
#include <cmath>
#include <cstdio>
#include <cstdlib>

namespace vantrel {

namespace {

// The whole text must be a finite decimal number.
std::optional<double> number(const std::string& text) {
    if (text.empty() || text.find_first_not_of("+-.0123456789eE") != std::string::npos) return std::nullopt;
    char* end = nullptr;
    const double value = std::strtod(text.c_str(), &end);
    if (end != text.c_str() + text.size() || !std::isfinite(value)) return std::nullopt;
    return value;
}

}  // namespace

std::optional<GscQuery> parseGscArguments(const std::vector<std::string>& arguments, std::string& error) {
    GscQuery query;
    bool centre = false, radius = false;
    auto value = [&](std::size_t& i, double& out, const char* what) {
        if (i + 1 >= arguments.size() || !number(arguments[i + 1])) {
            error = std::string(what) + " is missing or not a number.";
            return false;
        }
        out = *number(arguments[++i]);
        return true;
    };
    for (std::size_t i = 0; i < arguments.size(); ++i) {
        const std::string& option = arguments[i];
        if (option == "-c") {
            if (!value(i, query.raDeg, "-c RA") || !value(i, query.decDeg, "-c DEC")) return std::nullopt;
            centre = true;
        } else if (option == "-r") {
            if (!value(i, query.radiusArcmin, "-r ARCMIN")) return std::nullopt;
            radius = true;
        } else if (option == "-m") {
            double first = 0;
            if (!value(i, first, "-m MAGNITUDE")) return std::nullopt;
            query.faintest = first;
            if (i + 1 < arguments.size() && number(arguments[i + 1])) {
                query.brightest = first;
                query.faintest = *number(arguments[++i]);
            }
        } else if (option == "-n") {
            double count = 0;
            if (!value(i, count, "-n COUNT")) return std::nullopt;
            if (count < 0 || count > 1e6 || std::floor(count) != count) {
                error = "-n COUNT must be a whole number from 0 to 1000000.";
                return std::nullopt;
            }
            query.count = static_cast<int>(count);
        } else {
            error = "Unknown argument \"" + option + "\".";
            return std::nullopt;
        }
    }
    if (!centre || !radius) {
        error = "Usage: gsc -c RA DEC -r ARCMIN [-m [BRIGHTEST] FAINTEST] [-n COUNT]";
        return std::nullopt;
    }
    if (std::fabs(query.decDeg) > 90 || !(query.radiusArcmin > 0) || query.radiusArcmin > 10800) {
        error = "DEC must lie from -90 to 90 and ARCMIN from above 0 to 10800.";
        return std::nullopt;
    }
    query.raDeg = std::fmod(query.raDeg, 360.0);
    if (query.raDeg < 0) query.raDeg += 360.0;
    return query;
}

std::string gscListing(const GscQuery& query, const StarCatalogue& catalogue) {
    std::string text = "    GSC_ID     RA (2000) DEC    PosErr   Mag  MagErr B C Plate Ob   Dist  Dir\n";
    int listed = 0;
    char line[160];
    for (const CatalogueStar& star : catalogue.starsWithin(query.raDeg, query.decDeg, query.radiusArcmin / 60.0)) {
        if (listed >= query.count) break;
        if (star.magnitude < query.brightest || star.magnitude > query.faintest) continue;
        ++listed;
        const double a = query.raDeg * ERFA_DD2R, d = query.decDeg * ERFA_DD2R;
        const double b = star.raDeg * ERFA_DD2R, e = star.decDeg * ERFA_DD2R;
        // Distance (arc minutes) and direction (degrees, north through east) from the centre.
        const double distance = eraSeps(a, d, b, e) * ERFA_DR2D * 60.0;
        const long direction = std::lround(eraAnp(eraPas(a, d, b, e)) * ERFA_DR2D) % 360;
        std::snprintf(line, sizeof line, "V%09d %10.6f %+10.6f %4.1f %5.2f %4.2f %d %d %4s %2s %6.2f %3ld\n", listed,
                      star.raDeg, star.decDeg, 0.2, star.magnitude, 0.1, 1, 0, "TYC2", "00", distance, direction);
        text += line;
    }
    return text;
}

}  // namespace vantrel
