#pragma once
// The little FITS file access the simulated camera needs, through cfitsio.
// Failures raise AutomationError with the file-error numbers (53, 61, 70, 75,
// 76) and a description naming the file.
#include <cstdint>
#include <string>
#include <variant>
#include <vector>

namespace vantrel::sim::fits {

struct Card {
    std::string key;
    std::variant<long, double, std::string> value;
    std::string comment;
};

// Writes a 16-bit unsigned image (BITPIX 16, BZERO 32768), rows from the top
// row down, with `cards` in its header; replaces any file at `path`.
void writeImage(const std::string& path, int width, int height, const std::vector<std::uint16_t>& pixels,
                const std::vector<Card>& cards);

}  // namespace vantrel::sim::fits
