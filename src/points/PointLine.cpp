#include "points/PointLine.h"

namespace vantrel {

std::string columns(std::string_view line, std::size_t column, std::size_t length) {
    std::size_t start = column - 1;
    if (start >= line.size()) return {};
    return std::string(line.substr(start, length));
}

PointLineFields parsePointLine(std::string_view line) {
    return {columns(line, 22, 13), columns(line, 40, 11)};
}

}  // namespace vantrel
