#include "points/PointLine.h"

#include "platform/AutomationError.h"
#include "platform/NumberText.h"

#include <cstdio>

namespace vantrel {

std::string columns(std::string_view line, std::size_t column, std::size_t length) {
    std::size_t start = column - 1;
    if (start >= line.size()) return {};
    return std::string(line.substr(start, length));
}

std::string formatPointLine(long number, double azimuth, double altitude) {
    char line[128];
    std::snprintf(line, sizeof line, "Map #  %-15ld%11.7f      %11.7f", number, azimuth, altitude);
    return line;
}

long pointNumberOfLine(std::string_view line) {
    auto number = toWhole(columns(line, 6, 7));
    if (!number) throw AutomationError(13, "Type mismatch");
    return *number;
}

PointLineFields parsePointLine(std::string_view line) {
    return {columns(line, 22, 13), columns(line, 40, 11)};
}

}  // namespace vantrel
