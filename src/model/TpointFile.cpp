#include "model/TpointFile.h"

#include "platform/NumberText.h"
#include "state/RunSettings.h"

#include <cmath>
#include <cstdio>
#include <optional>

namespace vantrel::model {

namespace {

// Written to 0.0001 s of RA, 0.001" of Dec and 0.00001 min of sidereal time:
// read back, RA moves by 0.00005 s (0.00075") at most, Dec by 0.0005" and the
// sidereal time by 0.0003 s (0.0045"). The latitude keeps whole arc seconds.
constexpr long long kRaUnitsPerSecond = 10'000;
constexpr long long kDecUnitsPerSecond = 1'000;
constexpr long long kLstUnitsPerMinute = 100'000;

bool isBlank(char c) { return c == ' ' || c == '\t'; }

std::string_view trimmed(std::string_view text) {
    while (!text.empty() && isBlank(text.front())) text.remove_prefix(1);
    while (!text.empty() && isBlank(text.back())) text.remove_suffix(1);
    return text;
}

// ---- Writing ----

// Never a value the file cannot hold.
double finite(double value) { return std::isfinite(value) ? value : 0.0; }
double clampedDec(double degrees) { return std::fmax(-90.0, std::fmin(90.0, finite(degrees))); }

double hoursIn24(double hours) {
    hours = std::fmod(finite(hours), 24.0);
    return hours < 0 ? hours + 24.0 : hours;
}

// |value| in units of the last field written, rounded once, so that
// 59.99996 s carries into the minute instead of printing as 60.
long long unitsOf(double value, long long unitsPerWhole) {
    return std::llround(std::fabs(value) * static_cast<double>(unitsPerWhole));
}

struct Sexagesimal {
    long long whole = 0, minutes = 0, units = 0;  // units: of the last field, below a minute
};

Sexagesimal cut(long long total, long long unitsPerMinute) {
    return {total / unitsPerMinute / 60, total / unitsPerMinute % 60, total % unitsPerMinute};
}

std::string raText(double hours) {
    constexpr long long kPerHour = 3600 * kRaUnitsPerSecond;
    // 23 59 59.99996 rounds up to the next day's 0 h.
    const Sexagesimal s = cut(unitsOf(hoursIn24(hours), kPerHour) % (24 * kPerHour), 60 * kRaUnitsPerSecond);
    char text[48];
    std::snprintf(text, sizeof text, "%02lld %02lld %02lld.%04lld", s.whole, s.minutes, s.units / kRaUnitsPerSecond,
                  s.units % kRaUnitsPerSecond);
    return text;
}

// `degrees` is beyond the pole when `flipped`: then it must stay above 90
// once rounded, or it would read back as the other side of the pier.
std::string decText(double degrees, bool flipped) {
    constexpr long long kPerDegree = 3600 * kDecUnitsPerSecond;
    long long total = unitsOf(degrees, kPerDegree);
    if (flipped && total <= 90 * kPerDegree) total = 90 * kPerDegree + 1;
    const Sexagesimal s = cut(total, 60 * kDecUnitsPerSecond);
    char text[48];
    std::snprintf(text, sizeof text, "%c%02lld %02lld %02lld.%03lld", degrees < 0 && total != 0 ? '-' : '+', s.whole,
                  s.minutes, s.units / kDecUnitsPerSecond, s.units % kDecUnitsPerSecond);
    return text;
}

std::string lstText(double hours) {
    constexpr long long kPerHour = 60 * kLstUnitsPerMinute;
    const long long total = unitsOf(hoursIn24(hours), kPerHour) % (24 * kPerHour);
    const long long rest = total % kPerHour;
    char text[40];
    std::snprintf(text, sizeof text, "%02lld %02lld.%05lld", total / kPerHour, rest / kLstUnitsPerMinute,
                  rest % kLstUnitsPerMinute);
    return text;
}

// "yyyy mm dd" of a "yyyy-mm-ddThh:mm:ss" time, or "" when it is none.
std::string dateText(const std::string& utc) {
    int year = 0, month = 0, day = 0, consumed = 0;
    if (std::sscanf(utc.c_str(), "%4d-%2d-%2d%n", &year, &month, &day, &consumed) != 3 || consumed != 10 ||
        year < 1 || month < 1 || month > 12 || day < 1 || day > 31)
        return {};
    char text[64];
    std::snprintf(text, sizeof text, " %04d %02d %02d", year, month, day);
    return text;
}

std::string latitudeLine(const ModelRecord& first) {
    const double latitude = clampedDec(first.point.latitudeDeg);
    const long long total = unitsOf(latitude, 3600);
    const Sexagesimal s = cut(total, 60);
    char text[40];
    std::snprintf(text, sizeof text, "%c%02lld %02lld %02lld", latitude < 0 && total != 0 ? '-' : '+', s.whole,
                  s.minutes, s.units);
    return text + dateText(first.point.utc);
}

// The caption is one line, and not one a reader would take for a comment or
// an option.
std::string captionLine(const std::string& caption) {
    std::string line;
    for (char c : caption) line += (c == '\r' || c == '\n') ? ' ' : c;
    const std::size_t start = line.find_first_not_of(" \t!:");
    if (start == std::string::npos) return {};
    return std::string(trimmed(std::string_view(line).substr(start)));
}

// ---- Reading ----

bool isComment(std::string_view line) { return !line.empty() && line.front() == '!'; }
bool isOption(std::string_view line) { return !line.empty() && line.front() == ':'; }

bool isEnd(std::string_view line) {
    return line.size() == 3 && (line[0] | 0x20) == 'e' && (line[1] | 0x20) == 'n' && (line[2] | 0x20) == 'd';
}

// One whitespace-separated field. A sign written apart ("- 00 30 00") is
// joined to the field after it; the sign is kept so that "-00" stays negative.
struct Field {
    bool hasSign = false, negative = false;
    std::string_view body;  // without the sign
};

std::vector<Field> fieldsOf(std::string_view line) {
    std::vector<std::string_view> words;
    for (std::size_t i = 0; i < line.size();) {
        if (isBlank(line[i])) {
            ++i;
            continue;
        }
        std::size_t end = i;
        while (end < line.size() && !isBlank(line[end])) ++end;
        words.push_back(line.substr(i, end - i));
        i = end;
    }
    auto signOf = [](std::string_view word) { return !word.empty() && (word[0] == '+' || word[0] == '-'); };
    std::vector<Field> fields;
    for (std::size_t i = 0; i < words.size(); ++i) {
        Field f;
        std::string_view word = words[i];
        if (signOf(word)) {
            f.hasSign = true;
            f.negative = word[0] == '-';
            word.remove_prefix(1);
            if (word.empty() && i + 1 < words.size() && !signOf(words[i + 1])) word = words[++i];
        }
        f.body = word;
        fields.push_back(f);
    }
    return fields;
}

// Digits with at most one point; nullopt for anything else.
std::optional<double> unsignedNumber(std::string_view body) {
    int digits = 0, points = 0;
    for (char c : body) {
        if (c >= '0' && c <= '9')
            ++digits;
        else if (c == '.')
            ++points;
        else
            return std::nullopt;
    }
    if (digits == 0 || points > 1) return std::nullopt;
    return toNumber(body);
}

std::optional<double> number(const Field& f) {
    std::optional<double> v = unsignedNumber(f.body);
    if (v && f.negative) *v = -*v;
    return v;
}

std::optional<long> whole(const Field& f) {
    if (f.body.empty() || f.body.size() > 9) return std::nullopt;
    long value = 0;
    for (char c : f.body) {
        if (c < '0' || c > '9') return std::nullopt;
        value = value * 10 + (c - '0');
    }
    return value;
}

// Whole degrees (or hours), whole minutes and seconds, each field in range;
// a sign only where `signAllowed`, and then on the first field.
std::optional<double> sexagesimal(const Field* f, bool signAllowed) {
    if ((f[0].hasSign && !signAllowed) || f[1].hasSign || f[2].hasSign) return std::nullopt;
    const std::optional<long> first = whole(f[0]), minutes = whole(f[1]);
    const std::optional<double> seconds = unsignedNumber(f[2].body);
    if (!first || !minutes || !seconds || *minutes >= 60 || *seconds >= 60) return std::nullopt;
    const double value = static_cast<double>(*first) + static_cast<double>(*minutes) / 60.0 + *seconds / 3600.0;
    return f[0].negative ? -value : value;
}

std::optional<double> raHours(const Field* f) {
    std::optional<double> v = sexagesimal(f, false);
    return v && *v < 24.0 ? v : std::nullopt;
}

std::optional<double> degrees(const Field* f, double limit) {
    std::optional<double> v = sexagesimal(f, true);
    return v && std::fabs(*v) <= limit ? v : std::nullopt;
}

// "hh mm.mmm"
std::optional<double> siderealHours(const Field* f) {
    if (f[0].hasSign || f[1].hasSign) return std::nullopt;
    const std::optional<long> hours = whole(f[0]);
    const std::optional<double> minutes = unsignedNumber(f[1].body);
    if (!hours || !minutes || *hours >= 24 || *minutes >= 60) return std::nullopt;
    return static_cast<double>(*hours) + *minutes / 60.0;
}

constexpr std::size_t kObservationFields = 14;

struct Site {
    double latitudeDeg = 0;
    std::string utc;  // the date's midnight, or ""
};

// Latitude, then optionally the date and up to six more run values.
std::optional<Site> latitudeOf(const std::vector<Field>& f) {
    if (f.size() != 3 && (f.size() < 6 || f.size() > 12)) return std::nullopt;
    std::optional<double> latitude = degrees(f.data(), 90.0);
    if (!latitude) return std::nullopt;
    Site site{*latitude, {}};
    if (f.size() >= 6) {
        const std::optional<long> year = whole(f[3]), month = whole(f[4]), day = whole(f[5]);
        if (f[3].hasSign || f[4].hasSign || f[5].hasSign || !year || !month || !day || *year < 1 || *year > 9999 ||
            *month < 1 || *month > 12 || *day < 1 || *day > 31)
            return std::nullopt;
        char text[80];
        std::snprintf(text, sizeof text, "%04ld-%02ld-%02ldT00:00:00", *year, *month, *day);
        site.utc = text;
    }
    for (std::size_t i = 6; i < f.size(); ++i)
        if (!number(f[i])) return std::nullopt;
    return site;
}

std::optional<ModelRecord> observationOf(const std::vector<Field>& f, int number) {
    if (f.size() != kObservationFields) return std::nullopt;
    const std::optional<double> solvedRa = raHours(&f[0]), solvedDec = degrees(&f[3], 90.0);
    const std::optional<double> mountRa = raHours(&f[6]), mountDec = degrees(&f[9], 270.0);
    const std::optional<double> lst = siderealHours(&f[12]);
    if (!solvedRa || !solvedDec || !mountRa || !mountDec || !lst) return std::nullopt;
    ModelRecord r;
    r.line = number;
    r.point.solvedRaHours = *solvedRa;
    r.point.solvedDecDeg = *solvedDec;
    r.point.mountRaHours = *mountRa;
    r.point.mountDecDeg = *mountDec;
    r.point.lstHours = *lst;
    // Beyond the pole: the mount on its other side, the declination axis
    // carried on past 90 degrees and the hour angle turned by 12 h.
    if (std::fabs(*mountDec) > 90.0) {
        r.point.mountDecDeg = (*mountDec > 0 ? 180.0 : -180.0) - *mountDec;
        r.point.mountRaHours = *mountRa + 12.0 >= 24.0 ? *mountRa - 12.0 : *mountRa + 12.0;
        r.point.pierSide = "east";
    }
    r.hasLst = true;
    return r;
}

}  // namespace

bool looksLikeTpoint(std::string_view text) {
    bool captionRead = false, latitude = false, dataSeen = false, end = false;
    int options = 0, observations = 0;
    for (std::string_view raw : textLines(text)) {
        const std::string_view line = trimmed(raw);
        if (isComment(line)) continue;
        if (!captionRead) {
            captionRead = true;
            if (line.rfind("utc,mountRaHours,", 0) == 0) return false;  // the model file's header
            if (!isOption(line)) continue;
        }
        if (line.empty()) continue;
        // Every line of the model file is cut by commas; none of these is.
        if (line.find(',') != std::string_view::npos) return false;
        if (isOption(line)) {
            ++options;
            continue;
        }
        if (isEnd(line)) {
            end = true;
            break;
        }
        const std::vector<Field> fields = fieldsOf(line);
        std::size_t numbers = 0;
        for (const Field& f : fields) numbers += number(f).has_value();
        if (!dataSeen && latitudeOf(fields)) latitude = true;
        else if (numbers >= 8) ++observations;
        dataSeen = true;
    }
    return options > 0 || (latitude && (observations > 0 || end));
}

ModelFileContents readTpoint(std::string_view text) {
    ModelFileContents contents;
    contents.format = ModelFileFormat::Tpoint;
    bool captionRead = false, dataSeen = false;
    std::optional<Site> site;
    int number = 0;
    for (std::string_view raw : textLines(text)) {
        ++number;
        const std::string_view line = trimmed(raw);
        if (isComment(line)) continue;
        if (!captionRead) {
            captionRead = true;
            if (!isOption(line)) {
                contents.caption = std::string(line);
                continue;
            }
        }
        if (line.empty() || isOption(line)) continue;
        if (isEnd(line)) break;
        const std::vector<Field> fields = fieldsOf(line);
        if (!dataSeen) {
            dataSeen = true;
            if (fields.size() != kObservationFields) {
                site = latitudeOf(fields);
                // Fitted at some other latitude every term would be wrong.
                if (!site) {
                    contents.records.clear();
                    contents.problem = "Line " + std::to_string(number) +
                                       " should give the latitude (\"+dd mm ss\", then perhaps the date) but cannot "
                                       "be read: without it the points cannot be fitted.";
                    return contents;
                }
                continue;
            }
        }
        std::optional<ModelRecord> r = observationOf(fields, number);
        if (!r) {
            contents.skippedLines.push_back(number);
            continue;
        }
        // Without a latitude line the site is left for completeRecords to fill.
        if (site) {
            r->point.latitudeDeg = site->latitudeDeg;
            r->point.utc = site->utc;
            r->hasSite = true;
        }
        contents.records.push_back(std::move(*r));
    }
    return contents;
}

std::string writeTpoint(const std::vector<ModelRecord>& records, const std::string& caption) {
    std::string text = captionLine(caption) + "\n:EQUAT\n:NODA\n";
    if (!records.empty()) text += latitudeLine(records.front()) + "\n";
    for (const ModelRecord& r : records) {
        const ModelPoint& p = r.point;
        const bool flipped = p.pierSide == "east";
        const double mountDec = clampedDec(p.mountDecDeg);
        text += raText(p.solvedRaHours) + " " + decText(clampedDec(p.solvedDecDeg), false) + " " +
                raText(flipped ? p.mountRaHours + 12.0 : p.mountRaHours) + " " +
                decText(flipped ? 180.0 - mountDec : mountDec, flipped) + " " + lstText(p.lstHours) + "\n";
    }
    return text + "END\n";
}

std::string tpointExport(const std::vector<ModelRecord>& records, const std::string& modelFile) {
    const std::string name = modelFile.substr(modelFile.find_last_of('/') + 1);
    return writeTpoint(records, "Vantrel II " + versionText() + ": " + name);
}

}  // namespace vantrel::model
