#pragma once
// The operator's record of mapping runs: the CSV file (one line for every
// point AutoMap was tried on, over all runs) and the unmapped-points file
// (the latest run's unmapped point lines, pass by pass). Every line is opened,
// written, flushed and closed, so each file is complete on disk after it.
#include <functional>
#include <string>
#include <string_view>

namespace vantrel {

struct Context;

inline constexpr std::string_view kCsvFileName = "vantrel2.csv";
inline constexpr std::string_view kUnmappedFileName = "vantrel_unmapped.dat";

struct CsvRecord {
    long mapNum = 0;
    std::string alt;  // as cut from the point line, spaces kept
    std::string az;
    std::string imgNumber;
    long numStars = 0;
    std::string northAngle;  // empty when the north angle check is off
    double ra = 0;
    double dec = 0;
    bool isMapped = false;
};

// The CSV line without its line break.
std::string csvLine(const CsvRecord& record);

// Run start: the file made anew with its header line, when its folder exists.
// Failures are raised to the caller.
void beginUnmappedFile(Context& ctx);
// Pass start: the pass's section header, when the folder exists.
void beginUnmappedPass(Context& ctx, int passNumber);
// Appends one line; a failure shows its own box and is not counted.
// `aboutToWrite` runs once the file is open, just before the line is written.
void writeCsvLine(Context& ctx, const CsvRecord& record, const std::function<void()>& aboutToWrite = {});
// Appends row `row`'s point line. Failures are raised with errorContext set.
void writeUnmapped(Context& ctx, int row);
// The same for a point line that has no row (Map Cur).
void writeUnmappedLine(Context& ctx, const std::string& line);

}  // namespace vantrel
