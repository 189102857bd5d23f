#include "sim/FitsFile.h"

#include "platform/AutomationError.h"
#include "platform/AutomationErrors.h"
#include "platform/FileSystem.h"

#include <fitsio.h>
#include <unistd.h>
#include <cerrno>
#include <cstdio>

namespace vantrel::sim::fits {

namespace {

std::string parentOf(const std::string& path) {
    const auto slash = path.find_last_of('/');
    if (slash == std::string::npos) return ".";
    if (slash == 0) return "/";
    return path.substr(0, slash);
}

std::string statusText(int status) {
    char text[FLEN_STATUS] = {};
    fits_get_errstatus(status, text);
    fits_clear_errmsg();  // cfitsio keeps a message stack; nobody reads it
    return text;
}

// `missing` is the number for ENOENT: a missing folder when creating, a
// missing file when opening.
[[noreturn]] void raise(int error, std::int32_t missing, const std::string& what, const std::string& path, int status) {
    std::int32_t number = errnum::PathFileAccess;
    switch (error) {
        case ENOENT:
        case ENOTDIR:
            number = missing;
            break;
        case EACCES:
        case EPERM:
        case EROFS:
            number = errnum::PermissionDenied;
            break;
        case ENOSPC:
        case EDQUOT:
            number = errnum::DiskFull;
            break;
        default:
            break;
    }
    std::string description = what + " " + path;
    if (status != 0) description += " (" + statusText(status) + ")";
    throw AutomationError(number, description);
}

void writeCards(fitsfile* file, const std::vector<Card>& cards, int* status) {
    for (const Card& card : cards) {
        const char* comment = card.comment.c_str();
        if (const auto* whole = std::get_if<long>(&card.value)) {
            fits_update_key_lng(file, card.key.c_str(), *whole, comment, status);
        } else if (const auto* real = std::get_if<double>(&card.value)) {
            fits_update_key_dbl(file, card.key.c_str(), *real, -15, comment, status);
        } else {
            fits_update_key_str(file, card.key.c_str(), std::get<std::string>(card.value).c_str(), comment, status);
        }
    }
}

}  // namespace

void writeImage(const std::string& path, int width, int height, const std::vector<std::uint16_t>& pixels,
                const std::vector<Card>& cards) {
    if (!fs::folderExists(parentOf(path))) raise(ENOENT, errnum::PathNotFound, "Cannot write the image", path, 0);
    // Written beside the target and renamed over it, so a reader never sees half an image.
    const std::string part = path + ".part";
    ::unlink(part.c_str());
    int status = 0;
    fitsfile* file = nullptr;
    errno = 0;
    // The disk-file calls take the name literally (no cfitsio filename syntax).
    if (fits_create_diskfile(&file, part.c_str(), &status) != 0) {
        const int error = errno;
        raise(error, errnum::PathNotFound, "Cannot create the image", path, status);
    }
    long axes[2] = {width, height};
    fits_create_img(file, USHORT_IMG, 2, axes, &status);
    writeCards(file, cards, &status);
    fits_write_img(file, TUSHORT, 1, static_cast<LONGLONG>(pixels.size()), const_cast<std::uint16_t*>(pixels.data()),
                   &status);
    int closeStatus = 0;
    fits_close_file(file, &closeStatus);
    if (status != 0 || closeStatus != 0) {
        const int error = errno;
        ::unlink(part.c_str());
        raise(error, errnum::PathNotFound, "Cannot write the image", path, status != 0 ? status : closeStatus);
    }
    if (std::rename(part.c_str(), path.c_str()) != 0) {
        const int error = errno;
        ::unlink(part.c_str());
        raise(error, errnum::PathNotFound, "Cannot replace the image", path, 0);
    }
}

}  // namespace vantrel::sim::fits
