#include "indi/FitsBlob.h"

#include <fitsio.h>
#include <cstring>

namespace vantrel {

namespace {

constexpr std::size_t kFitsBlock = 2880;
constexpr char kSimple[] = "SIMPLE  =                    T";

}  // namespace

std::string fitsBlobProblem(const void* data, std::size_t size, std::size_t limitBytes) {
    if (size > limitBytes) {
        return "The camera's image of " + std::to_string(size) + " bytes is larger than the limit of " +
               std::to_string(limitBytes) + " bytes; nothing was written.";
    }
    const std::string notFits =
        "The camera sent " + std::to_string(size) + " bytes that are not a FITS image; nothing was written.";
    if (!data || size < kFitsBlock || size % kFitsBlock != 0 || std::memcmp(data, kSimple, sizeof kSimple - 1) != 0)
        return notFits;
    // cfitsio reads the header and the data's extent from memory, without copying.
    void* memory = const_cast<void*>(data);
    std::size_t memorySize = size;
    fitsfile* file = nullptr;
    int status = 0;
    fits_open_memfile(&file, "blob", READONLY, &memory, &memorySize, 0, nullptr, &status);
    int bitpix = 0, axes = 0;
    long extent[3] = {0, 0, 0};
    fits_get_img_param(file, 3, &bitpix, &axes, extent, &status);
    // The data the header announces must all be there.
    long long dataStart = 0, dataEnd = 0, headerStart = 0;
    fits_get_hduaddrll(file, &headerStart, &dataStart, &dataEnd, &status);
    int closeStatus = 0;
    if (file) fits_close_file(file, &closeStatus);
    if (status || axes < 2 || axes > 3 || extent[0] < 1 || extent[1] < 1 || dataEnd > static_cast<long long>(size))
        return notFits;
    return "";
}

}  // namespace vantrel
