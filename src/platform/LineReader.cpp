#include "platform/LineReader.h"

#include "platform/AutomationError.h"
#include "platform/AutomationErrors.h"
#include "platform/FileSystem.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <cerrno>

namespace vantrel {

LineReader::LineReader(const std::string& path) {
    fd_ = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd_ < 0) {
        if (errno == ENOENT) throw AutomationError(errnum::FileNotFound, "File not found");
        fs::raiseFileError(errno);
    }
    struct stat info {};
    if (::fstat(fd_, &info) != 0 || !S_ISREG(info.st_mode)) {
        ::close(fd_);
        fd_ = -1;
        throw AutomationError(errnum::PathFileAccess, "Path/File access error");
    }
}

LineReader::~LineReader() {
    if (fd_ >= 0) ::close(fd_);
}

bool LineReader::fill() {
    if (eof_) return false;
    if (start_ > 0) {
        buffer_.erase(0, start_);
        start_ = 0;
    }
    char chunk[65536];
    for (;;) {
        ssize_t got = ::read(fd_, chunk, sizeof chunk);
        if (got < 0) {
            if (errno == EINTR) continue;
            fs::raiseFileError(errno);
        }
        if (got == 0) {
            eof_ = true;
            return false;
        }
        buffer_.append(chunk, static_cast<std::size_t>(got));
        return true;
    }
}

bool LineReader::atEnd() {
    while (start_ >= buffer_.size()) {
        if (!fill()) return true;
    }
    return false;
}

std::string LineReader::readLine() {
    std::size_t searched = start_;
    std::size_t newline;
    while ((newline = buffer_.find('\n', searched)) == std::string::npos) {
        searched = buffer_.size() - start_;  // offset survives the compaction in fill()
        if (!fill()) {
            std::string last = buffer_.substr(start_);
            start_ = buffer_.size();
            return last;
        }
        searched += start_;
    }
    std::size_t end = newline;
    if (end > start_ && buffer_[end - 1] == '\r') --end;
    std::string line = buffer_.substr(start_, end - start_);
    start_ = newline + 1;
    return line;
}

}  // namespace vantrel
