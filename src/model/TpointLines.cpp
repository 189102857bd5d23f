#include "model/TpointLines.h"

#include "platform/NumberText.h"

#include <cmath>
#include <cstdio>

namespace vantrel::model::tpoint {

namespace {

bool isBlank(char c) { return c == ' ' || c == '\t'; }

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

}  // namespace

std::string_view trimmed(std::string_view text) {
    while (!text.empty() && isBlank(text.front())) text.remove_prefix(1);
    while (!text.empty() && isBlank(text.back())) text.remove_suffix(1);
    return text;
}

bool isComment(std::string_view line) { return !line.empty() && line.front() == '!'; }
bool isOption(std::string_view line) { return !line.empty() && line.front() == ':'; }

bool isEnd(std::string_view line) {
    return line.size() == 3 && (line[0] | 0x20) == 'e' && (line[1] | 0x20) == 'n' && (line[2] | 0x20) == 'd';
}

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

std::optional<double> number(const Field& f) {
    std::optional<double> v = unsignedNumber(f.body);
    if (v && f.negative) *v = -*v;
    return v;
}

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

}  // namespace vantrel::model::tpoint
