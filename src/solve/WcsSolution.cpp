#include "solve/WcsSolution.h"

#include "platform/AutomationError.h"

#include <erfa.h>
#include <erfam.h>
#include <fitsio.h>
#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <string_view>

namespace vantrel {

namespace {

constexpr std::int32_t kFileAccess = 75;

struct FitsCloser {
    void operator()(fitsfile* file) const {
        int status = 0;
        fits_close_file(file, &status);
    }
};
using FitsHandle = std::unique_ptr<fitsfile, FitsCloser>;

[[noreturn]] void fail(const std::string& path, const std::string& what, int status) {
    char text[FLEN_STATUS] = {};
    fits_get_errstatus(status, text);
    throw AutomationError(kFileAccess, "Path/File access error: " + what + " " + path + ": " + text);
}

FitsHandle open(const std::string& path, int mode) {
    fitsfile* file = nullptr;
    int status = 0;
    if (fits_open_file(&file, path.c_str(), mode, &status)) fail(path, "cannot open", status);
    return FitsHandle(file);
}

// A whole number as a header card's value: spaces, an optional sign, digits,
// then spaces or the comment.
bool wholeNumberCard(std::string_view card, long long& number) {
    const std::size_t first = card.find_first_not_of(' ', 9);
    if (first == std::string_view::npos) return false;
    std::size_t end = first + (card[first] == '-' || card[first] == '+');
    const std::size_t digits = end;
    while (end < card.size() && end - digits < 18 && card[end] >= '0' && card[end] <= '9') ++end;
    const std::size_t after = card.find_first_not_of(' ', end);
    if (end == digits || (after != std::string_view::npos && card[after] != '/')) return false;
    number = std::strtoll(std::string(card.substr(first, end - first)).c_str(), nullptr, 10);
    return true;
}

// What cfitsio does not survive in a table's header, refused before it reads
// it: the required keywords out of their places or not whole numbers (it then
// sizes the columns from a number it never read), a TFIELDS beyond FITS's 999
// (as many column records at once), and an unquoted TTYPEn value of 70
// characters (copied into a field of 70, one byte past it; FITS requires
// column names to be quoted strings).
bool tableHeaderSafe(const std::string& path, long long headerStart) {
    static constexpr const char* kRequired[] = {"XTENSION", "BITPIX  ", "NAXIS   ", "NAXIS1  ",
                                                "NAXIS2  ", "PCOUNT  ", "GCOUNT  ", "TFIELDS "};
    constexpr std::size_t kRequiredCount = std::size(kRequired);
    std::ifstream in(path, std::ios::binary);
    in.seekg(headerStart);
    char bytes[80];
    for (std::size_t index = 0; in.read(bytes, sizeof bytes); ++index) {
        const std::string_view card(bytes, sizeof bytes);
        if (index < kRequiredCount) {
            long long number = 0;
            if (card.substr(0, 8) != kRequired[index] || card[8] != '=') return false;
            if (index > 0 && !wholeNumberCard(card, number)) return false;
            if (index == kRequiredCount - 1 && !(number >= 0 && number <= 999)) return false;
            continue;
        }
        if (card.substr(0, 8) == "END     ") return true;
        const std::size_t value = card.find_first_not_of(' ', 9);
        if (card.substr(0, 5) == "TTYPE" && card[8] == '=' && (value == std::string_view::npos || card[value] != '\''))
            return false;
    }
    return true;
}

}  // namespace

double WcsSolution::scale() const { return std::sqrt(std::fabs(cd11 * cd22 - cd12 * cd21)) * 3600.0; }

bool WcsSolution::mirrored() const { return cd11 * cd22 - cd12 * cd21 < 0; }

double WcsSolution::northAngle() const {
    // The second row of the CD matrix is where north lies on the chip.
    double angle = std::atan2(cd21, -cd22) * ERFA_DR2D;
    if (angle < 0) angle += 360;
    return angle >= 360 ? angle - 360 : angle;
}

void WcsSolution::pixelToRaDec(double x, double y, double& raHours, double& decDeg) const {
    const double u = x + 1 - crpix1;
    const double v = y + 1 - crpix2;
    const double xi = (cd11 * u + cd12 * v) * ERFA_DD2R;
    const double eta = (cd21 * u + cd22 * v) * ERFA_DD2R;
    double ra = 0, dec = 0;
    eraTpsts(xi, eta, crval1 * ERFA_DD2R, crval2 * ERFA_DD2R, &ra, &dec);
    raHours = eraAnp(ra) * ERFA_DR2D / 15.0;
    decDeg = dec * ERFA_DR2D;
}

WcsSolution readWcs(const std::string& fitsPath) {
    FitsHandle file = open(fitsPath, READONLY);
    WcsSolution s;
    auto key = [&](const char* name, double& value) {
        int status = 0;
        if (fits_read_key(file.get(), TDOUBLE, name, &value, nullptr, &status))
            fail(fitsPath, std::string("no ") + name + " in", status);
    };
    key("CRVAL1", s.crval1);
    key("CRVAL2", s.crval2);
    key("CRPIX1", s.crpix1);
    key("CRPIX2", s.crpix2);
    key("CD1_1", s.cd11);
    key("CD1_2", s.cd12);
    key("CD2_1", s.cd21);
    key("CD2_2", s.cd22);
    return s;
}

void writeWcs(const std::string& fitsPath, const WcsSolution& s) {
    FitsHandle file = open(fitsPath, READWRITE);
    int status = 0;
    auto text = [&](const char* name, const char* value, const char* comment) {
        fits_update_key(file.get(), TSTRING, name, const_cast<char*>(value), comment, &status);
    };
    // 17 significant digits: the numbers read back are the numbers written.
    auto number = [&](const char* name, double value, const char* comment) {
        fits_update_key_dbl(file.get(), name, value, -17, comment, &status);
    };
    text("CTYPE1", "RA---TAN", "TAN (gnomonic) projection");
    text("CTYPE2", "DEC--TAN", "TAN (gnomonic) projection");
    number("EQUINOX", 2000.0, "Equatorial coordinates definition (yr)");
    number("CRVAL1", s.crval1, "RA  of reference point");
    number("CRVAL2", s.crval2, "DEC of reference point");
    number("CRPIX1", s.crpix1, "X reference pixel");
    number("CRPIX2", s.crpix2, "Y reference pixel");
    number("CD1_1", s.cd11, "Transformation matrix");
    number("CD1_2", s.cd12, "CD matrix element");
    number("CD2_1", s.cd21, "CD matrix element");
    number("CD2_2", s.cd22, "CD matrix element");
    if (status) fail(fitsPath, "cannot write the solution into", status);
}

std::optional<std::pair<double, double>> readPointingHint(const std::string& fitsPath) {
    FitsHandle file = open(fitsPath, READONLY);
    double ra = 0, dec = 0;
    int status = 0;
    fits_read_key(file.get(), TDOUBLE, "RA", &ra, nullptr, &status);
    fits_read_key(file.get(), TDOUBLE, "DEC", &dec, nullptr, &status);
    if (status || !std::isfinite(ra) || !std::isfinite(dec) || std::fabs(dec) > 90) return std::nullopt;
    ra = std::fmod(ra, 360.0);
    return std::pair{ra < 0 ? ra + 360.0 : ra, dec};
}

void writePointingHint(const std::string& fitsPath, double raDeg, double decDeg) {
    FitsHandle file = open(fitsPath, READWRITE);
    int status = 0;
    fits_update_key_dbl(file.get(), "RA", raDeg, -17, "mount's pointing, J2000 degrees", &status);
    fits_update_key_dbl(file.get(), "DEC", decDeg, -17, "mount's pointing, J2000 degrees", &status);
    if (status) fail(fitsPath, "cannot write the mount's position into", status);
}

std::vector<MatchedStar> readMatchedStars(const std::string& fitsPath) {
    FitsHandle file = open(fitsPath, READONLY);
    int status = 0;
    int type = 0;
    long long headerStart = 0, dataStart = 0, tableStart = 0;
    fits_get_hduaddrll(file.get(), &headerStart, &dataStart, &tableStart, &status);
    if (status == 0 && !tableHeaderSafe(fitsPath, tableStart)) fail(fitsPath, "no table in", NOT_BTABLE);
    if (fits_movabs_hdu(file.get(), 2, &type, &status)) fail(fitsPath, "no table in", status);
    long rows = 0;
    if (fits_get_num_rows(file.get(), &rows, &status)) fail(fitsPath, "cannot count the rows of", status);
    // Every row takes at least a byte of the file: a header announcing more
    // rows than that must not make the program set aside room for them.
    long long tableHeader = 0, tableData = 0, tableEnd = 0;
    fits_get_hduaddrll(file.get(), &tableHeader, &tableData, &tableEnd, &status);
    std::error_code sizeError;
    const auto fileSize = static_cast<long long>(std::filesystem::file_size(fitsPath, sizeError));
    if (status == 0 && !sizeError && rows > fileSize - tableData) fail(fitsPath, "rows missing from", END_OF_FILE);
    std::vector<MatchedStar> stars(static_cast<std::size_t>(std::max(0L, rows)));
    if (stars.empty()) return stars;
    std::vector<double> values(stars.size());
    // Columns by name; a missing flux column leaves the fluxes 0.
    auto column = [&](const char* name, bool required, double MatchedStar::*field, double offset) {
        int number = 0;
        int lookStatus = 0;
        if (fits_get_colnum(file.get(), CASEINSEN, const_cast<char*>(name), &number, &lookStatus)) {
            if (required) fail(fitsPath, std::string("no column ") + name + " in", lookStatus);
            return;
        }
        int readStatus = 0;
        if (fits_read_col(file.get(), TDOUBLE, number, 1, 1, rows, nullptr, values.data(), nullptr, &readStatus))
            fail(fitsPath, std::string("cannot read column ") + name + " of", readStatus);
        for (std::size_t i = 0; i < stars.size(); ++i) stars[i].*field = values[i] + offset;
    };
    // FITS pixels count from 1, ours from 0.
    column("field_x", true, &MatchedStar::x, -1.0);
    column("field_y", true, &MatchedStar::y, -1.0);
    column("FLUX", false, &MatchedStar::flux, 0.0);
    return stars;
}

std::vector<double> raDecOfPixel(const WcsSolution& solution, double x, double y) {
    double raHours = 0, decDeg = 0;
    solution.pixelToRaDec(x, y, raHours, decDeg);
    return {raHours >= 24.0 ? raHours - 24.0 : raHours, decDeg};
}

std::vector<double> matchedColumn(const std::vector<MatchedStar>& stars, int column) {
    std::vector<double> values;
    values.reserve(stars.size());
    for (const MatchedStar& star : stars) values.push_back(column == 0 ? star.x : column == 1 ? star.y : star.flux);
    return values;
}

}  // namespace vantrel
