#pragma once
// The fixed-column point line: point number in columns 6-12, azimuth in
// 22-34, altitude in 40-50 (columns counted from 1).
#include <string>
#include <string_view>

namespace vantrel {

struct PointLineFields {
    std::string azimuth;   // columns 22-34, unconverted
    std::string altitude;  // columns 40-50, unconverted
};

// Cuts the azimuth and altitude texts out of a line; shorter or empty texts
// when the line ends early.
PointLineFields parsePointLine(std::string_view line);

// `length` characters from 1-based `column`; fewer or none past the end.
std::string columns(std::string_view line, std::size_t column, std::size_t length);

}  // namespace vantrel
