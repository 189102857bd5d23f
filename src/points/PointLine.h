#pragma once
// The fixed-column point line: point number in columns 6-12, azimuth in
// 22-34, altitude in 40-50 (columns counted from 1).
#include "state/ModelProbe.h"
#include "state/PointTable.h"

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace vantrel {

struct PointLineFields {
    std::string azimuth;   // columns 22-34, unconverted
    std::string altitude;  // columns 40-50, unconverted
};

// Cuts the azimuth and altitude texts out of a line; shorter or empty texts
// when the line ends early.
PointLineFields parsePointLine(std::string_view line);

// A coordinate with seven decimals behind a point, with one space in front
// when below 100 and another when below 10: 11 characters from 1 to below
// 1000. The test is on the value, so 99.999999996 gives " 100.0000000".
// Nullopt for a value too large to write.
std::optional<std::string> coordinateText(double value);

// A point line as this program writes it: "Map #  ", the number left-aligned
// in 15, then the azimuth field, six spaces and the altitude field.
std::string pointLineText(long number, std::string_view azimuthField, std::string_view altitudeField);
// The same with both coordinates written by coordinateText (empty fields
// for values too large to write): 50 characters for values from 1 to 999.
std::string formatPointLine(long number, double azimuth, double altitude);

// The position number in columns 6-12 as a whole number; AutomationError 13
// when it is not a number.
long pointNumberOfLine(std::string_view line);

// The positions of rows 0 to `rows` - 1 of `table`; none when a row holds no
// azimuth and altitude, with `badRow` that row.
std::optional<std::vector<ListPosition>> listPositions(const PointTable& table, int rows, int& badRow);

// `length` characters from 1-based `column`; fewer or none past the end.
std::string columns(std::string_view line, std::size_t column, std::size_t length);

}  // namespace vantrel
