#pragma once
// Reads a text file line by line. A line ends at LF, at CR LF, or at the end of
// the file; the text given back is the line without its break.
#include <string>

namespace vantrel {

class LineReader {
public:
    // Opens a regular file for reading. Throws AutomationError: 53 for a
    // missing file, 70 when access is refused, 75 for a folder or other failure.
    explicit LineReader(const std::string& path);
    ~LineReader();
    LineReader(const LineReader&) = delete;
    LineReader& operator=(const LineReader&) = delete;

    // True when no line is left. Throws AutomationError when reading fails.
    bool atEnd();
    // The next line; call only when not atEnd(). Throws when reading fails.
    std::string readLine();

private:
    // Reads more into the buffer; false at the end of the file.
    bool fill();

    int fd_ = -1;
    std::string buffer_;
    std::size_t start_ = 0;
    bool eof_ = false;
};

}  // namespace vantrel
