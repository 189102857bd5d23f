#include "indi/CameraImage.h"

#include "indi/FitsBlob.h"
#include "observatory/ImageFiles.h"
#include "platform/AutomationError.h"
#include "solve/WcsSolution.h"

#include <fcntl.h>
#include <fitsio.h>
#include <unistd.h>
#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstring>

namespace vantrel {

namespace {

constexpr std::int32_t kFileAccess = 75;

[[noreturn]] void failed(const std::string& what, const std::string& path, int error) {
    throw AutomationError(kFileAccess, "Path/File access error: " + what + " " + path + ": " + std::strerror(error));
}

// The whole buffer as the file's content, flushed to the disk. A file left
// there by an earlier failure is written over.
void writeWhole(const std::string& path, const void* data, std::size_t size) {
    const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    if (fd < 0) failed("cannot create", path, errno);
    const char* bytes = static_cast<const char*>(data);
    std::size_t written = 0;
    while (written < size) {
        const ssize_t n = ::write(fd, bytes + written, size - written);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) {
            const int error = n < 0 ? errno : EIO;
            ::close(fd);
            ::unlink(path.c_str());
            failed("cannot write", path, error);
        }
        written += static_cast<std::size_t>(n);
    }
    if (::fsync(fd) != 0 || ::close(fd) != 0) {
        const int error = errno;
        ::unlink(path.c_str());
        failed("cannot write", path, error);
    }
}

}  // namespace

std::string saveCameraImage(const void* data, std::size_t size, const std::string& folder, const std::string& prefix,
                            const std::optional<SkyPosition>& mountJ2000, std::size_t limitBytes) {
    if (const std::string problem = fitsBlobProblem(data, size, limitBytes); !problem.empty())
        throw AutomationError(kImageRefused, problem);
    const std::string path = nextImagePath(folder, prefix);
    // Written beside its name and renamed at the end: the image folder never
    // shows a half-written image under an image name.
    const std::string partial = path + ".part";
    writeWhole(partial, data, size);
    try {
        if (mountJ2000) writePointingHint(partial, mountJ2000->raDeg, mountJ2000->decDeg);
    } catch (...) {
        ::unlink(partial.c_str());
        throw;
    }
    if (std::rename(partial.c_str(), path.c_str()) != 0) {
        const int error = errno;
        ::unlink(partial.c_str());
        failed("cannot rename to", path, error);
    }
    return path;
}

std::optional<UtcTime> fitsDateTime(const std::string& text) {
    // A date alone would read as midnight.
    if (text.find('T') == std::string::npos) return std::nullopt;
    int year = 0, month = 0, day = 0, hour = 0, minute = 0, status = 0;
    double second = 0;
    std::string copy = text;
    if (fits_str2time(copy.data(), &year, &month, &day, &hour, &minute, &second, &status) != 0 ||
        !std::isfinite(second))
        return std::nullopt;
    // No camera took an image outside these years, and the clock's
    // nanoseconds would overflow not far beyond them.
    if (year < 1900 || year > 2200) return std::nullopt;
    using namespace std::chrono;
    const year_month_day date{std::chrono::year{year}, std::chrono::month{static_cast<unsigned>(month)},
                              std::chrono::day{static_cast<unsigned>(day)}};
    if (!date.ok()) return std::nullopt;
    return sys_days{date} + hours{hour} + minutes{minute} +
           duration_cast<system_clock::duration>(duration<double>(second));
}

std::optional<UtcTime> readObservationStart(const std::string& path) {
    fitsfile* file = nullptr;
    int status = 0;
    if (fits_open_file(&file, path.c_str(), READONLY, &status)) return std::nullopt;
    char value[FLEN_VALUE] = {};
    fits_read_key(file, TSTRING, "DATE-OBS", value, nullptr, &status);
    int closeStatus = 0;
    fits_close_file(file, &closeStatus);
    if (status) return std::nullopt;
    return fitsDateTime(value);
}

UtcTime exposureStart(const std::optional<UtcTime>& dateObs, UtcTime requested, UtcTime arrived) {
    if (dateObs && *dateObs >= requested - std::chrono::seconds(1) && *dateObs <= arrived) return *dateObs;
    return requested;
}

}  // namespace vantrel
