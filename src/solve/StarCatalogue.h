#pragma once
// The stars of astrometry.net's index files (Tycho-2 from the Debian
// packages), read through its own library. The index files hold a thinned,
// evenly spread selection of the catalogue at each scale; taken together they
// are a fair picture of the sky down to about magnitude 12.
#include <memory>
#include <string>
#include <vector>

namespace vantrel {

struct CatalogueStar {
    double raDeg = 0, decDeg = 0;  // J2000
    double magnitude = 0;
};

// Where the Debian packages install the index files.
inline constexpr const char* kDefaultIndexFolder = "/usr/share/astrometry";

class StarCatalogue {
public:
    // Opens every "index-*.fits" file of `folder`. Files that cannot be read
    // are left out; with none usable the catalogue is empty.
    static std::shared_ptr<StarCatalogue> open(const std::string& folder);
    ~StarCatalogue();
    StarCatalogue(const StarCatalogue&) = delete;
    StarCatalogue& operator=(const StarCatalogue&) = delete;

    bool empty() const { return files_.empty(); }
    const std::vector<std::string>& fileNames() const { return names_; }

    // Stars within `radiusDeg` of the position, brightest first; a star held
    // by several index files comes once.
    std::vector<CatalogueStar> starsWithin(double raDeg, double decDeg, double radiusDeg) const;

private:
    struct File;
    StarCatalogue() = default;
    std::vector<std::unique_ptr<File>> files_;
    std::vector<std::string> names_;
};

}  // namespace vantrel
