#pragma once
// An image a camera sends over INDI (a BLOB) is checked before anything is
// written: not larger than a limit, and a FITS file whose first part is an
// image. What a server sends is only ever stored, never run.
#include <cstddef>
#include <string>

namespace vantrel {

inline constexpr std::size_t kDefaultBlobLimitBytes = std::size_t{512} * 1024 * 1024;

// Empty when the bytes may be saved; otherwise the reason, for an automation error.
std::string fitsBlobProblem(const void* data, std::size_t size, std::size_t limitBytes);

}  // namespace vantrel
