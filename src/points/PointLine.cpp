#include "points/PointLine.h"

#include "platform/AutomationError.h"
#include "platform/AutomationErrors.h"
#include "platform/NumberText.h"

#include <charconv>
#include <cstdio>
#include <system_error>

namespace vantrel {

std::string columns(std::string_view line, std::size_t column, std::size_t length) {
    // A column of 0 would wrap round to the largest index and so give an empty text as well.
    std::size_t start = column - 1;
    if (start >= line.size()) return {};
    return std::string(line.substr(start, length));
}

std::optional<std::string> coordinateText(double value) {
    // to_chars ignores the locale: every file and field here uses a point.
    // 32 characters hold any value a point line can carry; larger ones fail.
    char digits[32];
    const auto written = std::to_chars(digits, digits + sizeof digits, value, std::chars_format::fixed, 7);
    if (written.ec != std::errc{}) return std::nullopt;
    std::string text(digits, written.ptr);
    // 5.5 becomes "  5.5000000" and 45.25 becomes " 45.2500000", which keeps the decimal points in
    // line.
    if (value < 100) text.insert(0, value < 10 ? "  " : " ");
    return text;
}

std::string pointLineText(long number, std::string_view azimuthField, std::string_view altitudeField) {
    char lead[32];
    std::snprintf(lead, sizeof lead, "Map #  %-15ld", number);
    std::string line(lead);
    line += azimuthField;
    line += "      ";
    line += altitudeField;
    return line;
}

std::string formatPointLine(long number, double azimuth, double altitude) {
    return pointLineText(number, coordinateText(azimuth).value_or(""), coordinateText(altitude).value_or(""));
}

long pointNumberOfLine(std::string_view line) {
    auto number = toWhole(columns(line, 6, 7));
    if (!number) throw AutomationError(errnum::TypeMismatch, "Type mismatch");
    return *number;
}

PointLineFields parsePointLine(std::string_view line) { return {columns(line, 22, 13), columns(line, 40, 11)}; }

std::optional<std::vector<ListPosition>> listPositions(const PointTable& table, int rows, int& badRow) {
    std::vector<ListPosition> positions;
    for (int row = 0; row < rows && row < PointTable::kRows; ++row) {
        const PointLineFields fields = parsePointLine(table[row].line);
        const std::optional<double> az = toNumber(fields.azimuth), alt = toNumber(fields.altitude);
        if (!az || !alt) {
            badRow = row;
            return std::nullopt;
        }
        positions.push_back({*az, *alt});
    }
    return positions;
}

}  // namespace vantrel
