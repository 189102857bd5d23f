#pragma once
// The few file-system operations the program needs, with failures raised as
// AutomationError carrying the old runtime's numbers (53, 61, 70, 75, 76).
#include <optional>
#include <string>
#include <string_view>

namespace vantrel::fs {

// Raises the AutomationError that stands for the errno value `error`.
[[noreturn]] void raiseFileError(int error);

bool folderExists(const std::string& path);
bool fileExists(const std::string& path);

// Creates one folder level (the parent must exist). Returns an empty text on
// success or when the folder already exists, else the reason it failed.
std::string createFolder(const std::string& path);

// Creates every missing level of `path`; empty text on success, else the reason.
std::string createFolders(const std::string& path);

// Opens `path` for appending (creating it when missing), writes `text`
// unchanged and closes it; with `toDisk` it is flushed to the disk first, so
// that it survives a power cut, not only a crash of the program. Throws
// AutomationError.
void appendText(const std::string& path, std::string_view text, bool toDisk = true);
// Flushes what was written to `path` to the disk. Throws AutomationError.
void forceToDisk(const std::string& path);

// A file opened for appending, in the three steps a writer may want to
// report apart. Every step throws AutomationError; the destructor closes a
// file left open.
class AppendFile {
public:
    explicit AppendFile(const std::string& path);  // opens, creating it when missing
    ~AppendFile();
    AppendFile(const AppendFile&) = delete;
    AppendFile& operator=(const AppendFile&) = delete;
    void write(std::string_view text);
    void close(bool toDisk = true);  // flushes to disk (unless told not to) and closes

private:
    int fd_ = -1;
};

// Writes `text` as the whole new content of `path`: a temporary file beside
// it, flushed to disk, then renamed over the old one. Throws AutomationError.
void replaceFile(const std::string& path, std::string_view text);

// The whole file; nullopt when it cannot be read.
std::optional<std::string> readFile(const std::string& path);

}  // namespace vantrel::fs
