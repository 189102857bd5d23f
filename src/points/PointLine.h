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

// A point line as this program writes it, 50 characters: "Map #  ", the
// number left-aligned in 15, azimuth and altitude right-aligned in 11 with
// seven decimals, six spaces between them.
std::string formatPointLine(long number, double azimuth, double altitude);

// The position number in columns 6-12 as a whole number; AutomationError 13
// when it is not a number.
long pointNumberOfLine(std::string_view line);

// `length` characters from 1-based `column`; fewer or none past the end.
std::string columns(std::string_view line, std::size_t column, std::size_t length);

}  // namespace vantrel
