#pragma once
// Writing a window's picture as a PNG file.
#include <QImage>
#include <string>

namespace vantrel {

// Written beside and renamed over, so a failure never leaves half a file.
// False when it could not be written.
bool writePngFile(const QImage& image, const std::string& path);

}  // namespace vantrel
