#include "platform/FileSystem.h"

#include "platform/AutomationError.h"
#include "platform/AutomationErrors.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <atomic>
#include <cerrno>
#include <cstdlib>
#include <random>
#include <system_error>

namespace vantrel::fs {

namespace {

std::string reasonFor(int error) { return std::system_category().message(error); }

}  // namespace

void raiseFileError(int error) {
    switch (error) {
        case ENOENT:
        case ENOTDIR:
            throw AutomationError(errnum::PathNotFound, "Path not found");
        case EACCES:
        case EPERM:
        case EROFS:
            throw AutomationError(errnum::PermissionDenied, "Permission denied");
        case ENOSPC:
        case EDQUOT:
            throw AutomationError(errnum::DiskFull, "Disk full");
        default:
            throw AutomationError(errnum::PathFileAccess, "Path/File access error");
    }
}

namespace {

[[noreturn]] void throwFor(int error) { raiseFileError(error); }

// Writes all of `text`, or returns the errno of the failure. A write that
// makes no progress counts as a failure so it is never mistaken for success.
int writeAll(int fd, std::string_view text) {
    const char* data = text.data();
    std::size_t left = text.size();
    while (left > 0) {
        const ssize_t written = ::write(fd, data, left);
        if (written < 0) {
            if (errno == EINTR) continue;
            return errno;
        }
        if (written == 0) return EIO;
        data += written;
        left -= static_cast<std::size_t>(written);
    }
    return 0;
}

int fsyncRetrying(int fd) {
    while (::fsync(fd) != 0) {
        if (errno != EINTR) return errno;
    }
    return 0;
}

std::string parentOf(const std::string& path) {
    const auto slash = path.find_last_of('/');
    if (slash == std::string::npos) return ".";
    if (slash == 0) return "/";
    return path.substr(0, slash);
}

std::string nameOf(const std::string& path) {
    const auto slash = path.find_last_of('/');
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

// Creates a fresh temporary file beside `target`; the mode comes from the
// umask like any new file. Returns the descriptor, or -1 with errno set.
int createTemporary(const std::string& target, std::string& tempPath) {
    static std::atomic<unsigned> counter{0};
    std::random_device random;
    for (int attempt = 0; attempt < 100; ++attempt) {
        tempPath = parentOf(target) + "/." + nameOf(target) + ".tmp-" + std::to_string(::getpid()) + "-" +
                   std::to_string(counter++) + "-" + std::to_string(random());
        const int fd = ::open(tempPath.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
        if (fd >= 0 || errno != EEXIST) return fd;
    }
    errno = EEXIST;
    return -1;
}

// Flushes the folder entry of a rename. Some file systems cannot sync a
// folder; that is not a failure of the write itself.
int syncFolder(const std::string& folder) {
    const int fd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) return 0;
    int error = fsyncRetrying(fd);
    ::close(fd);
    if (error == EINVAL || error == ENOTSUP || error == EROFS) error = 0;
    return error;
}

}  // namespace

bool folderExists(const std::string& path) {
    struct stat st {};
    return ::stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

bool fileExists(const std::string& path) {
    struct stat st {};
    return ::stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode);
}

std::string createFolder(const std::string& path) {
    if (::mkdir(path.c_str(), 0777) == 0) return {};
    const int error = errno;
    if (folderExists(path)) return {};
    if (error == EEXIST) return "A file of that name exists";
    return reasonFor(error);
}

std::string createFolders(const std::string& path) {
    if (path.empty()) return reasonFor(ENOENT);
    // Every prefix ending just before a "/", then the whole path.
    for (std::size_t end = path.find('/', 1);; end = path.find('/', end + 1)) {
        const std::string prefix = path.substr(0, end);
        if (!prefix.empty() && prefix.back() != '/' && !folderExists(prefix)) {
            std::string reason = createFolder(prefix);
            if (!reason.empty()) return reason;
        }
        if (end == std::string::npos) break;
    }
    return {};
}

AppendFile::AppendFile(const std::string& path) {
    fd_ = ::open(path.c_str(), O_WRONLY | O_APPEND | O_CREAT | O_CLOEXEC, 0666);
    if (fd_ < 0) throwFor(errno);
}

AppendFile::~AppendFile() {
    if (fd_ >= 0) ::close(fd_);
}

void AppendFile::write(std::string_view text) {
    if (const int error = writeAll(fd_, text); error != 0) throwFor(error);
}

void AppendFile::close(bool toDisk) {
    int error = toDisk ? fsyncRetrying(fd_) : 0;
    // close() can report a failed write-back on some file systems.
    if (::close(fd_) != 0 && error == 0 && errno != EINTR) error = errno;
    fd_ = -1;
    if (error != 0) throwFor(error);
}

void appendText(const std::string& path, std::string_view text, bool toDisk) {
    AppendFile file(path);
    file.write(text);
    file.close(toDisk);
}

void replaceFile(const std::string& path, std::string_view text) {
    // Replace the file a symbolic link points to rather than the link itself.
    std::string target = path;
    struct stat st {};
    if (::lstat(path.c_str(), &st) == 0 && S_ISLNK(st.st_mode)) {
        if (char* resolved = ::realpath(path.c_str(), nullptr)) {
            target = resolved;
            std::free(resolved);
        }
    }

    std::string tempPath;
    const int fd = createTemporary(target, tempPath);
    if (fd < 0) throwFor(errno);

    int error = writeAll(fd, text);
    // Keep the permissions of the file being replaced.
    if (error == 0 && ::stat(target.c_str(), &st) == 0 && S_ISREG(st.st_mode)) {
        ::fchmod(fd, st.st_mode & 07777);
    }
    if (error == 0) error = fsyncRetrying(fd);
    if (::close(fd) != 0 && error == 0 && errno != EINTR) error = errno;
    if (error == 0 && ::rename(tempPath.c_str(), target.c_str()) != 0) error = errno;
    if (error != 0) {
        ::unlink(tempPath.c_str());
        throwFor(error);
    }
    error = syncFolder(parentOf(target));
    if (error != 0) throwFor(error);
}

void forceToDisk(const std::string& path) {
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) throwFor(errno);
    const int error = fsyncRetrying(fd);
    ::close(fd);
    if (error != 0) throwFor(error);
}

std::optional<std::string> readFile(const std::string& path) {
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) return std::nullopt;
    std::string content;
    char buffer[65536];
    for (;;) {
        const ssize_t got = ::read(fd, buffer, sizeof buffer);
        if (got < 0) {
            if (errno == EINTR) continue;
            ::close(fd);
            return std::nullopt;
        }
        if (got == 0) break;
        content.append(buffer, static_cast<std::size_t>(got));
    }
    ::close(fd);
    return content;
}

}  // namespace vantrel::fs
