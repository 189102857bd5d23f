#include "model/ModelCsvFile.h"

#include "platform/CommaFields.h"
#include "platform/NumberText.h"

#include <optional>

namespace vantrel::model {

namespace {

bool blank(std::string_view line) { return line.find_first_not_of(" \t") == std::string_view::npos; }

std::optional<double> numberIn(std::string_view text, double low, double high) {
    std::optional<double> v = toNumber(text);
    if (!v || *v < low || *v > high) return std::nullopt;
    return v;
}

constexpr std::size_t kOldColumns = 6, kSitedColumns = 12, kSyncedColumns = 13;

// One point line read as having `columns` columns, the image path taking
// whatever commas are left over; nullopt when it does not parse so.
std::optional<ModelRecord> parseCsvLine(const std::vector<std::string_view>& f, std::size_t columns, int number) {
    if (f.size() < columns) return std::nullopt;
    const std::size_t trailing = columns - kOldColumns;
    const std::size_t imageEnd = f.size() - trailing;  // one past the last field of the path
    ModelRecord r;
    r.line = number;
    r.point.utc = std::string(f[0]);
    auto mountRa = numberIn(f[1], 0, 24), mountDec = numberIn(f[2], -90, 90);
    auto solvedRa = numberIn(f[3], 0, 24), solvedDec = numberIn(f[4], -90, 90);
    if (!mountRa || !mountDec || !solvedRa || !solvedDec) return std::nullopt;
    r.point.mountRaHours = *mountRa;
    r.point.mountDecDeg = *mountDec;
    r.point.solvedRaHours = *solvedRa;
    r.point.solvedDecDeg = *solvedDec;
    std::string image;
    for (std::size_t i = 5; i < imageEnd; ++i) image += (i > 5 ? "," : "") + std::string(f[i]);
    r.point.imagePath = image;
    if (columns == kOldColumns) return r;
    const std::size_t t = imageEnd;
    auto lat = numberIn(f[t], -90, 90), lon = numberIn(f[t + 1], -360, 360), lst = numberIn(f[t + 2], 0, 24);
    auto az = numberIn(f[t + 4], -360, 360), alt = numberIn(f[t + 5], -90, 90);
    const std::string_view side = f[t + 3];
    if (!lat || !lon || !lst || !az || !alt || !(side.empty() || side == "east" || side == "west")) return std::nullopt;
    if (columns == kSyncedColumns) {
        const std::string_view synced = f[t + 6];
        if (!(synced.empty() || synced == "1")) return std::nullopt;
        r.point.synced = synced == "1";
    }
    r.point.latitudeDeg = *lat;
    r.point.longitudeDeg = *lon;
    r.point.lstHours = *lst;
    r.point.pierSide = std::string(side);
    r.point.mountAzDeg = *az;
    r.point.mountAltDeg = *alt;
    r.hasSite = r.hasLst = r.hasAzAlt = true;
    return r;
}

// Lines of thirteen, twelve or six columns may share a file (a file begun
// before a column existed keeps its header): the widest reading that parses.
// A line of twelve fields or more is never read as six.
std::optional<ModelRecord> parseCsvLine(std::string_view line, int number) {
    const std::vector<std::string_view> f = splitCommas(line);
    if (f.size() < kSitedColumns) return parseCsvLine(f, kOldColumns, number);
    if (std::optional<ModelRecord> r = parseCsvLine(f, kSyncedColumns, number)) return r;
    return parseCsvLine(f, kSitedColumns, number);
}

}  // namespace

ModelFileContents readModelCsv(std::string_view text) {
    ModelFileContents contents;
    int number = 0;
    for (std::string_view line : textLines(text)) {
        ++number;
        if (blank(line) || line.rfind("utc,", 0) == 0) continue;
        if (std::optional<ModelRecord> r = parseCsvLine(line, number))
            contents.records.push_back(std::move(*r));
        else
            contents.skippedLines.push_back(number);
    }
    return contents;
}

}  // namespace vantrel::model
