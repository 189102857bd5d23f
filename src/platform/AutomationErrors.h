#pragma once
// The automation error numbers that the program tells apart or that more than
// one part raises, each written here once. A backend keeps the numbers only it
// raises in its own table (sim/SimObservatory.h, indi/IndiErrors.h).
#include <cstdint>

namespace vantrel::errnum {

// As the old runtime numbered them.
constexpr std::int32_t CannotContinue = 1;  // the image scale or bin mode is unusable
constexpr std::int32_t InvalidCall = 5;     // invalid procedure call or argument
constexpr std::int32_t Overflow = 6;
constexpr std::int32_t SubscriptOutOfRange = 9;
constexpr std::int32_t TypeMismatch = 13;
constexpr std::int32_t FileNotFound = 53;
constexpr std::int32_t DiskFull = 61;
constexpr std::int32_t PermissionDenied = 70;
constexpr std::int32_t PathFileAccess = 75;
constexpr std::int32_t PathNotFound = 76;
constexpr std::int32_t ObjectNotSet = 91;         // object variable not set
constexpr std::int32_t NoSuchArrayElement = 340;  // control array element doesn't exist
constexpr std::int32_t AlreadyLoaded = 360;       // object already loaded
constexpr std::int32_t InvalidPropertyValue = 380;
constexpr std::int32_t CannotCreateObject = 429;

// Raised by the observatory objects, simulated or real.
constexpr std::int32_t Failed = static_cast<std::int32_t>(0x80004005u);        // unspecified failure
constexpr std::int32_t InvalidValue = static_cast<std::int32_t>(0x80070057u);  // an argument out of range
constexpr std::int32_t NotAttached = static_cast<std::int32_t>(0x80040412u);   // the image object has no image
constexpr std::int32_t NotSolved = static_cast<std::int32_t>(0x80040413u);     // the image has no WCS yet
// 0x800404B6: AttachToActive found no image open.
constexpr std::int32_t NoImage = static_cast<std::int32_t>(0x800404B6u);
// 0x800443ED: InsertWCS found no astrometric solution (or timed out, or was stopped).
constexpr std::int32_t NoSolution = static_cast<std::int32_t>(0x800443EDu);
// 0x80040675: the image has no north angle.
constexpr std::int32_t NoNorthAngle = static_cast<std::int32_t>(0x80040675u);
// 0x80040420: solve-field is not installed.
constexpr std::int32_t SolverMissing = static_cast<std::int32_t>(0x80040420u);

// GetLastSlewError: 212 the slew was aborted (0 done, else a failure).
constexpr std::int32_t SlewAborted = 212;

}  // namespace vantrel::errnum
