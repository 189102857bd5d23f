#include "limits/HorizonFormats.h"

#include "platform/LineBreak.h"
#include "platform/NumberText.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <utility>

namespace vantrel {

namespace {

struct NamedFormat {
    HorizonFormat format;
    std::string_view name;
};
constexpr NamedFormat kNames[] = {
    {HorizonFormat::Hpts, "hpts"},
    {HorizonFormat::HptsCsv, "hpts-csv"},
    {HorizonFormat::Hrz, "hrz"},
    {HorizonFormat::Mount360, "mount360"},
    {HorizonFormat::Landscape, "landscape"},
    {HorizonFormat::LandscapeZd, "landscape-zd"},
    {HorizonFormat::Csv, "csv"},
};

struct Line {
    std::string_view text;
    int number;
};

// Lines ended by LF, CR LF or CR alone, numbered from 1.
std::vector<Line> linesOf(std::string_view text) {
    std::vector<Line> lines;
    int number = 1;
    std::size_t start = 0;
    for (std::size_t i = 0; i <= text.size(); ++i) {
        if (i < text.size() && text[i] != '\n' && text[i] != '\r') continue;
        lines.push_back({text.substr(start, i - start), number++});
        if (i + 1 < text.size() && text[i] == '\r' && text[i + 1] == '\n') ++i;
        start = i + 1;
    }
    return lines;
}

bool isBlank(char c) { return c == ' ' || c == '\t' || c == '\v' || c == '\f'; }

std::string_view trimmed(std::string_view s) {
    while (!s.empty() && isBlank(s.front())) s.remove_prefix(1);
    while (!s.empty() && isBlank(s.back())) s.remove_suffix(1);
    return s;
}

// The text before a '#', trimmed.
std::string_view withoutComment(std::string_view s) { return trimmed(s.substr(0, s.find('#'))); }

std::vector<std::string_view> fieldsOf(std::string_view s, std::string_view separators) {
    std::vector<std::string_view> fields;
    std::size_t i = 0;
    while (i < s.size()) {
        while (i < s.size() && separators.find(s[i]) != std::string_view::npos) ++i;
        std::size_t end = i;
        while (end < s.size() && separators.find(s[end]) == std::string_view::npos) ++end;
        if (end > i) fields.push_back(s.substr(i, end - i));
        i = end;
    }
    return fields;
}

std::string lineError(int line, const std::string& reason) { return "line " + std::to_string(line) + ": " + reason; }

std::string quoted(std::string_view s) {
    constexpr std::size_t kShown = 20;
    return "'" + std::string(s.substr(0, kShown)) + (s.size() > kShown ? "..." : "") + "'";
}

// A finite number, or the reason it is not one.
std::optional<double> numberOf(std::string_view field, int line, std::string& error) {
    std::optional<double> value = toNumber(field);
    if (value && std::isfinite(*value)) return value;
    error = lineError(line, quoted(field) + " is not a number");
    return std::nullopt;
}

// Altitudes beyond the poles and azimuths more than a turn away are not a
// horizon, whatever wrapping and clamping would make of them.
std::string rangeProblem(const HorizonPair& pair) {
    if (pair.altitude < -90 || pair.altitude > 90)
        return lineError(pair.line, "altitude " + formatNumber(pair.altitude) + " is outside -90 to 90");
    if (pair.azimuth < -360 || pair.azimuth > 720)
        return lineError(pair.line, "azimuth " + formatNumber(pair.azimuth) + " is outside -360 to 720");
    return {};
}

HorizonReading failed(std::string error) { return {{}, std::move(error)}; }

// How a line-per-pair form lays out its columns.
struct ColumnRules {
    std::string_view separators;
    bool altitudeFirst = false;
    bool zenithDistance = false;
    bool extraColumns = false;  // columns after the second are ignored
    std::size_t fewestPairs = 1;
};

HorizonReading readColumns(std::string_view text, const ColumnRules& rules) {
    HorizonReading reading;
    for (const Line& line : linesOf(text)) {
        const std::string_view content = withoutComment(line.text);
        if (content.empty()) continue;
        const std::vector<std::string_view> fields = fieldsOf(content, rules.separators);
        if (fields.size() < 2 || (fields.size() > 2 && !rules.extraColumns))
            return failed(lineError(line.number, rules.altitudeFirst ? "expected an altitude and an azimuth"
                                                                     : "expected an azimuth and an altitude"));
        std::string error;
        const auto first = numberOf(fields[0], line.number, error);
        const auto second = first ? numberOf(fields[1], line.number, error) : std::nullopt;
        if (!second) return failed(error);
        HorizonPair pair{rules.altitudeFirst ? *second : *first, rules.altitudeFirst ? *first : *second, line.number};
        if (rules.zenithDistance) {
            if (pair.altitude < 0 || pair.altitude > 180)
                return failed(
                    lineError(line.number, "zenith distance " + formatNumber(pair.altitude) + " is outside 0 to 180"));
            pair.altitude = 90 - pair.altitude;
        }
        if (std::string problem = rangeProblem(pair); !problem.empty()) return failed(problem);
        reading.pairs.push_back(pair);
    }
    if (reading.pairs.empty()) return failed("no azimuth/altitude pair found");
    if (reading.pairs.size() < rules.fewestPairs)
        return failed("only " + std::to_string(reading.pairs.size()) + " pair found; at least " +
                      std::to_string(rules.fewestPairs) + " are needed");
    return reading;
}

// Whole azimuths 0 to 359 in rising order; a missing azimuth keeps the
// altitude of the one before it (the last line's for those before the first).
HorizonReading readMount360(std::string_view text) {
    HorizonReading given = readColumns(text, {" \t", false, false, false, 1});
    if (!given.error.empty()) return given;
    int previous = -1;
    for (const HorizonPair& pair : given.pairs) {
        const double az = pair.azimuth;
        if (az != std::floor(az) || az < 0 || az > 359)
            return failed(lineError(pair.line, "azimuth " + formatNumber(az) + " is not a whole degree from 0 to 359"));
        if (az <= previous)
            return failed(
                lineError(pair.line, "azimuth " + formatNumber(az) + " does not follow " + std::to_string(previous)));
        previous = static_cast<int>(az);
    }
    HorizonReading filled;
    std::size_t next = 0;
    HorizonPair carried = given.pairs.back();
    for (int az = 0; az < 360; ++az) {
        if (next < given.pairs.size() && given.pairs[next].azimuth == az) carried = given.pairs[next++];
        filled.pairs.push_back({static_cast<double>(az), carried.altitude, carried.line});
    }
    return filled;
}

// The JSON list [[alt, az], ...], read by hand: a pair is two numbers.
class HptsReader {
public:
    explicit HptsReader(std::string_view text) : text_(text) {}

    HorizonReading read() {
        HorizonReading reading;
        if (!expect('[')) return failed(error_);
        skipSpace();
        if (peek() != ']') {
            while (true) {
                std::optional<HorizonPair> pair = readPair();
                if (!pair) return failed(error_);
                if (std::string problem = rangeProblem(*pair); !problem.empty()) return failed(problem);
                reading.pairs.push_back(*pair);
                skipSpace();
                if (peek() == ',') {
                    ++at_;
                    continue;
                }
                break;
            }
        }
        if (!expect(']')) return failed(error_);
        skipSpace();
        if (at_ < text_.size()) return failed(lineError(line_, "text after the list's end"));
        if (reading.pairs.empty()) return failed("no altitude/azimuth pair found");
        return reading;
    }

private:
    char peek() const { return at_ < text_.size() ? text_[at_] : '\0'; }
    void skipSpace() {
        while (at_ < text_.size() && (isBlank(text_[at_]) || text_[at_] == '\n' || text_[at_] == '\r')) {
            // CR LF counts once; a CR alone ends a line too.
            if (text_[at_] == '\n' || (text_[at_] == '\r' && peekAfter() != '\n')) ++line_;
            ++at_;
        }
    }
    char peekAfter() const { return at_ + 1 < text_.size() ? text_[at_ + 1] : '\0'; }
    bool expect(char wanted) {
        skipSpace();
        if (peek() == wanted) {
            ++at_;
            return true;
        }
        const std::string found = at_ < text_.size() ? quoted(text_.substr(at_, 1)) : "the end of the file";
        error_ = lineError(line_, std::string("expected '") + wanted + "', found " + found);
        return false;
    }
    std::optional<double> number() {
        skipSpace();
        const std::size_t start = at_;
        while (at_ < text_.size() && std::string_view(",[] \t\r\n").find(text_[at_]) == std::string_view::npos) ++at_;
        if (at_ == start) {
            const std::string found = at_ < text_.size() ? quoted(text_.substr(at_, 1)) : "the end of the file";
            error_ = lineError(line_, "expected a number, found " + found);
            return std::nullopt;
        }
        return numberOf(text_.substr(start, at_ - start), line_, error_);
    }
    std::optional<HorizonPair> readPair() {
        if (!expect('[')) return std::nullopt;
        const int line = line_;
        const std::optional<double> altitude = number();
        if (!altitude || !expect(',')) return std::nullopt;
        const std::optional<double> azimuth = number();
        if (!azimuth) return std::nullopt;
        skipSpace();
        if (peek() == ',') {
            error_ = lineError(line_, "a pair holds two numbers, altitude and azimuth");
            return std::nullopt;
        }
        if (!expect(']')) return std::nullopt;
        return HorizonPair{*azimuth, *altitude, line};
    }

    std::string_view text_;
    std::size_t at_ = 0;
    int line_ = 1;
    std::string error_;
};

// The lines that hold something other than a comment.
std::vector<Line> dataLines(std::string_view text) {
    std::vector<Line> lines;
    for (const Line& line : linesOf(text))
        if (!withoutComment(line.text).empty()) lines.push_back(line);
    return lines;
}

bool wholeText(std::string_view field) { return toExactWhole(field).has_value(); }

// Three '#' lines, then "az alt" lines whose whole azimuths rise within 0 to 359.
bool looksLikeMount360(std::string_view text) {
    const std::vector<Line> lines = linesOf(text);
    if (lines.size() < 4) return false;
    for (int i = 0; i < 3; ++i)
        if (trimmed(lines[i].text).substr(0, 1) != "#") return false;
    if (trimmed(lines[3].text).substr(0, 1) == "#") return false;
    int previous = -1;
    std::size_t data = 0;
    for (std::size_t i = 3; i < lines.size(); ++i) {
        const std::string_view content = withoutComment(lines[i].text);
        if (content.empty()) continue;
        const std::vector<std::string_view> fields = fieldsOf(content, " \t");
        if (fields.size() != 2 || !toNumber(fields[1])) return false;
        const std::optional<int> az = toExactWhole(fields[0]);
        if (!az || *az <= previous || *az > 359) return false;
        previous = *az;
        ++data;
    }
    return data > 0;
}

// Comma or semicolon lines of two whole numbers: the alt-first variant when
// the first column stays within altitudes and the second leaves them, or
// when semicolons part them and nothing says otherwise.
std::optional<HorizonFormat> wholeNumberColumns(std::string_view text) {
    const std::vector<Line> lines = dataLines(text);
    if (lines.empty()) return std::nullopt;
    bool firstBeyond90 = false, secondBeyond90 = false, semicolon = false;
    for (const Line& line : lines) {
        const std::string_view content = withoutComment(line.text);
        if (content.find_first_of(",;") == std::string_view::npos) return std::nullopt;
        semicolon = semicolon || content.find(';') != std::string_view::npos;
        const std::vector<std::string_view> fields = fieldsOf(content, ",;");
        if (fields.size() != 2 || !wholeText(fields[0]) || !wholeText(fields[1])) return std::nullopt;
        firstBeyond90 = firstBeyond90 || std::abs(*toExactWhole(fields[0])) > 90;
        secondBeyond90 = secondBeyond90 || std::abs(*toExactWhole(fields[1])) > 90;
    }
    if (firstBeyond90) return HorizonFormat::Csv;
    if (secondBeyond90 || semicolon) return HorizonFormat::HptsCsv;
    return HorizonFormat::Csv;
}

std::string lowerExtension(std::string_view fileName) {
    const std::size_t slash = fileName.find_last_of('/');
    const std::string_view base = slash == std::string_view::npos ? fileName : fileName.substr(slash + 1);
    const std::size_t dot = base.find_last_of('.');
    if (dot == std::string_view::npos) return {};
    std::string extension(base.substr(dot + 1));
    for (char& c : extension) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return extension;
}

template <class LineText>
std::string linesFor(const HorizonAltitudes& altitudes, LineText lineText) {
    std::string text;
    for (int az = 0; az < 360; ++az) text += lineText(az, altitudes[static_cast<std::size_t>(az)]) + kCrLf;
    return text;
}

std::string joined(int a, const char* separator, int b) { return std::to_string(a) + separator + std::to_string(b); }

}  // namespace

std::string_view formatName(HorizonFormat format) {
    for (const NamedFormat& n : kNames)
        if (n.format == format) return n.name;
    return {};
}

std::optional<HorizonFormat> formatNamed(std::string_view name) {
    for (const NamedFormat& n : kNames)
        if (n.name == name) return n.format;
    return std::nullopt;
}

std::string formatNames() {
    std::string names;
    for (const NamedFormat& n : kNames) names += (names.empty() ? "" : ", ") + std::string(n.name);
    return names;
}

HorizonFormat recogniseFormat(std::string_view text, std::string_view fileName) {
    const std::size_t first = text.find_first_not_of(" \t\r\n");
    if (first != std::string_view::npos && text[first] == '[') return HorizonFormat::Hpts;
    if (looksLikeMount360(text)) return HorizonFormat::Mount360;
    if (std::optional<HorizonFormat> columns = wholeNumberColumns(text)) return *columns;
    if (!dataLines(text).empty()) return HorizonFormat::Hrz;
    const std::string extension = lowerExtension(fileName);
    if (extension == "hpts") return HorizonFormat::Hpts;
    if (extension == "csv") return HorizonFormat::Csv;
    return HorizonFormat::Hrz;
}

HorizonFormat formatForSaving(std::string_view fileName) {
    const std::string extension = lowerExtension(fileName);
    if (extension == "hpts") return HorizonFormat::Hpts;
    if (extension == "hrz" || extension == "txt") return HorizonFormat::Hrz;
    return HorizonFormat::Csv;
}

HorizonReading readHorizon(std::string_view text, HorizonFormat format, double rotation) {
    switch (format) {
        case HorizonFormat::Hpts:
            return HptsReader(text).read();
        case HorizonFormat::HptsCsv:
            return readColumns(text, {",;", true, false, false, 1});
        case HorizonFormat::Hrz:
            return readColumns(text, {" \t,;", false, false, false, 2});
        case HorizonFormat::Mount360:
            return readMount360(text);
        case HorizonFormat::Landscape:
        case HorizonFormat::LandscapeZd: {
            HorizonReading reading = readColumns(text, {" \t", false, format == HorizonFormat::LandscapeZd, true, 1});
            for (HorizonPair& pair : reading.pairs) pair.azimuth += rotation;
            return reading;
        }
        case HorizonFormat::Csv:
            return readColumns(text, {",;", false, false, false, 1});
    }
    return failed("unknown format");
}

std::string writeHorizon(const HorizonAltitudes& altitudes, HorizonFormat format) {
    switch (format) {
        case HorizonFormat::Hpts: {
            std::string text = "[";
            for (int az = 0; az < 360; ++az)
                text += std::string(az ? "," : "") + kCrLf + "  [" +
                        joined(altitudes[static_cast<std::size_t>(az)], ", ", az) + "]";
            return text + kCrLf + "]" + kCrLf;
        }
        case HorizonFormat::HptsCsv:
            return linesFor(altitudes, [](int az, int alt) { return joined(alt, ",", az); });
        case HorizonFormat::Hrz:
            return std::string("# Horizon from Vantrel II: azimuth altitude, degrees") + kCrLf +
                   linesFor(altitudes, [](int az, int alt) { return joined(az, " ", alt); });
        case HorizonFormat::Mount360:
            return std::string("# Horizon from Vantrel II") + kCrLf + "# 360 lines, one per degree" + kCrLf +
                   "# azimuth altitude" + kCrLf +
                   linesFor(altitudes, [](int az, int alt) { return joined(az, " ", alt); });
        case HorizonFormat::Landscape:
            return std::string("# azimuth altitude, degrees") + kCrLf +
                   linesFor(altitudes, [](int az, int alt) { return joined(az, " ", alt); });
        case HorizonFormat::LandscapeZd:
            return std::string("# azimuth zenith distance, degrees") + kCrLf +
                   linesFor(altitudes, [](int az, int alt) { return joined(az, " ", 90 - alt); });
        case HorizonFormat::Csv:
            return linesFor(altitudes, [](int az, int alt) { return joined(az, ",", alt); });
    }
    return {};
}

}  // namespace vantrel
