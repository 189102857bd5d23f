#include "solve/StarCatalogue.h"

extern "C" {
#include <astrometry/bl.h>
#include <astrometry/log.h>
#include <astrometry/starkd.h>
#include <astrometry/starutil.h>
}

#include <algorithm>
#include <array>
#include <cctype>
#include <cmath>
#include <cstdlib>
#include <filesystem>

namespace vantrel {

namespace {

// Stars closer than this are one star seen by two index files.
constexpr double kSameStarArcsec = 1.0;
// Index files without a magnitude column: their stars count as faint.
constexpr double kUnknownMagnitude = 12;

bool isIndexFileName(const std::string& name) {
    return name.rfind("index-", 0) == 0 && name.size() > 11 && name.compare(name.size() - 5, 5, ".fits") == 0;
}

// The first tag-along column whose name starts with "mag", any case.
std::string magnitudeColumn(startree_t* tree) {
    std::string found;
    if (!startree_has_tagalong(tree)) return found;
    sl* names = startree_get_tagalong_column_names(tree, nullptr);
    if (!names) return found;
    for (size_t i = 0; i < sl_size(names) && found.empty(); ++i) {
        std::string name = sl_get(names, i);
        std::string lower = name;
        for (char& ch : lower) ch = static_cast<char>(std::tolower(static_cast<unsigned char>(ch)));
        if (lower.rfind("mag", 0) == 0) found = name;
    }
    sl_free2(names);
    return found;
}

}  // namespace

struct StarCatalogue::File {
    startree_t* tree = nullptr;
    std::string magnitudes;  // column name; empty when the file has none
    ~File() {
        if (tree) startree_close(tree);
    }
};

std::shared_ptr<StarCatalogue> StarCatalogue::open(const std::string& folder) {
    std::shared_ptr<StarCatalogue> catalogue(new StarCatalogue());
    std::vector<std::string> paths;
    std::error_code error;
    std::filesystem::directory_iterator it(folder, error);
    for (; !error && it != std::filesystem::directory_iterator(); it.increment(error)) {
        std::error_code typeError;
        if (isIndexFileName(it->path().filename().string()) && it->is_regular_file(typeError))
            paths.push_back(it->path().string());
    }
    std::sort(paths.begin(), paths.end());
    // The library reports unreadable files on stderr; we only leave them out.
    log_init(LOG_NONE);
    for (const std::string& path : paths) {
        auto file = std::make_unique<File>();
        file->tree = startree_open(path.c_str());
        if (!file->tree || startree_N(file->tree) <= 0) continue;
        file->magnitudes = magnitudeColumn(file->tree);
        catalogue->names_.push_back(std::filesystem::path(path).filename().string());
        catalogue->files_.push_back(std::move(file));
    }
    return catalogue;
}

StarCatalogue::~StarCatalogue() = default;

std::vector<CatalogueStar> StarCatalogue::starsWithin(double raDeg, double decDeg, double radiusDeg) const {
    std::vector<CatalogueStar> stars;
    if (!(radiusDeg > 0) || !std::isfinite(raDeg) || !std::isfinite(decDeg)) return stars;
    double centre[3];
    radecdeg2xyzarr(raDeg, decDeg, centre);
    const double radius2 = deg2distsq(std::min(radiusDeg, 180.0));
    std::vector<std::array<double, 3>> taken;  // unit vectors of the stars kept
    const double same2 = arcsec2distsq(kSameStarArcsec);
    for (const auto& file : files_) {
        double* xyz = nullptr;
        int* indices = nullptr;
        int count = 0;
        startree_search_for(file->tree, centre, radius2, &xyz, nullptr, &indices, &count);
        double* magnitudes = nullptr;
        if (count > 0 && !file->magnitudes.empty())
            magnitudes = startree_get_data_column(file->tree, file->magnitudes.c_str(), indices, count);
        for (int i = 0; i < count; ++i) {
            const double* v = xyz + 3 * i;
            const bool seen = std::any_of(taken.begin(), taken.end(), [&](const std::array<double, 3>& t) {
                const double dx = t[0] - v[0], dy = t[1] - v[1], dz = t[2] - v[2];
                return dx * dx + dy * dy + dz * dz < same2;
            });
            if (seen) continue;
            taken.push_back({v[0], v[1], v[2]});
            CatalogueStar star;
            xyzarr2radecdeg(v, &star.raDeg, &star.decDeg);
            star.magnitude = magnitudes && std::isfinite(magnitudes[i]) ? magnitudes[i] : kUnknownMagnitude;
            stars.push_back(star);
        }
        if (magnitudes) startree_free_data_column(file->tree, magnitudes);
        std::free(xyz);
        std::free(indices);
    }
    std::stable_sort(stars.begin(), stars.end(),
                     [](const CatalogueStar& a, const CatalogueStar& b) { return a.magnitude < b.magnitude; });
    return stars;
}

}  // namespace vantrel
