/*
 * Turns the text of a point file into records and completes what their lines leave out. The format
 * is judged by content; comma-separated text is cut into lines and fields here, and each line is
 * tried in its widest column layout first. Flags on a record tell which values came with its line,
 * and completeRecords relies on them, so it runs after reading and before the hour angles are
 * worked out. A line that does not parse costs only itself: its number is listed and reading goes
 * on.
 */
#include "model/ModelFile.h"

#include "model/TpointFile.h"
#include "platform/NumberText.h"

#include <erfa.h>
#include <erfam.h>

#include <cmath>
#include <cstdio>

namespace vantrel::model {

namespace {

// Keeps empty fields, since a column is found by its position: "a,,b" gives three, a trailing
// comma gives an empty last one, and an empty line gives one. The views point into the caller's
// text.
std::vector<std::string_view> splitFields(std::string_view line) {
    std::vector<std::string_view> fields;
    std::size_t start = 0;
    for (;;) {
        std::size_t comma = line.find(',', start);
        fields.push_back(line.substr(start, comma == std::string_view::npos ? std::string_view::npos : comma - start));
        if (comma == std::string_view::npos) break;
        start = comma + 1;
    }
    return fields;
}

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
    // The columns after the path are counted from the end. Fourteen fields read as twelve columns
    // give trailing = 6 and imageEnd = 8, so fields 5 to 7 are joined again as the path and the
    // latitude is field 8.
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
    if (!lat || !lon || !lst || !az || !alt || !(side.empty() || side == "east" || side == "west"))
        return std::nullopt;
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
    const std::vector<std::string_view> f = splitFields(line);
    if (f.size() < kSitedColumns) return parseCsvLine(f, kOldColumns, number);
    // A twelve-column line with one comma in its path also has thirteen fields. Read as thirteen
    // columns, its sidereal time lands where the pier side belongs, so that reading fails and the
    // twelve-column one is used.
    if (std::optional<ModelRecord> r = parseCsvLine(f, kSyncedColumns, number)) return r;
    return parseCsvLine(f, kSitedColumns, number);
}

}  // namespace

std::vector<std::string_view> textLines(std::string_view text) {
    std::vector<std::string_view> lines;
    std::size_t start = 0;
    while (start <= text.size()) {
        std::size_t end = text.find('\n', start);
        if (end == std::string_view::npos) end = text.size();
        std::string_view line = text.substr(start, end - start);
        if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
        lines.push_back(line);
        start = end + 1;
    }
    return lines;
}

ModelFileContents readModelCsv(std::string_view text) {
    ModelFileContents contents;
    int number = 0;
    for (std::string_view line : textLines(text)) {
        // Counted before blank and header lines are passed over, so that the numbers match the
        // lines of the file.
        ++number;
        if (blank(line) || line.rfind("utc,", 0) == 0) continue;
        if (std::optional<ModelRecord> r = parseCsvLine(line, number))
            contents.records.push_back(std::move(*r));
        else
            contents.skippedLines.push_back(number);
    }
    return contents;
}

ModelFileContents readModelText(std::string_view text) {
    if (looksLikeTpoint(text)) return readTpoint(text);
    return readModelCsv(text);
}

std::optional<double> siderealHoursAt(std::string_view utc, double longitudeDeg) {
    int year = 0, month = 0, day = 0, hour = 0, minute = 0, consumed = 0;
    double second = 0;
    const std::string text(utc);
    // %n gives the number of characters read and does not add to the count of 6; comparing it with
    // the text's length refuses anything after the seconds, such as a trailing Z.
    if (std::sscanf(text.c_str(), "%4d-%2d-%2dT%2d:%2d:%lf%n", &year, &month, &day, &hour, &minute, &second,
                    &consumed) != 6 ||
        consumed != static_cast<int>(text.size()))
        return std::nullopt;
    double jd1 = 0, jd2 = 0;
    // A positive status from ERFA is only a warning, such as a dubious year, so negative ones
    // alone refuse the time.
    if (eraDtf2d("UTC", year, month, day, hour, minute, second, &jd1, &jd2) < 0) return std::nullopt;
    double tai1 = 0, tai2 = 0, tt1 = 0, tt2 = 0;
    if (eraUtctai(jd1, jd2, &tai1, &tai2) < 0 || eraTaitt(tai1, tai2, &tt1, &tt2) < 0) return std::nullopt;
    // UT1 taken as UTC, as the simulated observatory does.
    const double gast = eraGst06a(jd1, jd2, tt1, tt2);
    // Radians become hours, and 15 degrees of east longitude add one hour. fmod keeps the sign: 12
    // h at longitude -270 gives 12 - 18 = -6, which the next line brings to 18.
    double hours = std::fmod(gast * 12.0 / ERFA_DPI + longitudeDeg / 15.0, 24.0);
    if (hours < 0) hours += 24.0;
    return hours;
}

// Stops at the first record that cannot be completed; the ones before it are already filled in by
// then. The site comes before the sidereal time because the time needs the longitude.
std::string completeRecords(std::vector<ModelRecord>& records, const SiteFallback& fallback) {
    for (ModelRecord& r : records) {
        if (!r.hasSite) {
            // Longitude is needed here only to work out a sidereal time, so a record that already
            // has one passes with a fallback latitude alone.
            if (!fallback.latitudeDeg || (!r.hasLst && !fallback.longitudeDeg))
                return "The points do not say where the observatory is: set [Observatory] latitude and longitude.";
            r.point.latitudeDeg = *fallback.latitudeDeg;
            if (fallback.longitudeDeg) r.point.longitudeDeg = *fallback.longitudeDeg;
            r.hasSite = true;
        }
        if (!r.hasLst) {
            std::optional<double> lst = siderealHoursAt(r.point.utc, r.point.longitudeDeg);
            if (!lst) return "Line " + std::to_string(r.line) + " has no sidereal time and no UTC time to compute it from.";
            r.point.lstHours = *lst;
            r.hasLst = true;
        }
    }
    return {};
}

}  // namespace vantrel::model
