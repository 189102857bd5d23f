#pragma once
// The automation error numbers and slew codes only the INDI backend raises;
// those it shares with the simulated objects are in platform/AutomationErrors.h.
#include <cstdint>

namespace vantrel::indi {

namespace indierr {
// No server answers at the configured host and port.
constexpr std::int32_t ServerUnreachable = static_cast<std::int32_t>(0x80040430u);
// A device named in the settings is not on the server, did not connect, or
// lacks a property the backend needs; or no device is named.
constexpr std::int32_t DeviceMissing = static_cast<std::int32_t>(0x80040431u);
// The object is not connected, or the server connection was lost.
constexpr std::int32_t NotConnected = static_cast<std::int32_t>(0x80040432u);
// The device answered a command with Alert.
constexpr std::int32_t DeviceAlert = static_cast<std::int32_t>(0x80040433u);
// The device did not answer within the time limit.
constexpr std::int32_t DeviceTimeout = static_cast<std::int32_t>(0x80040434u);
// The operation has no INDI equivalent.
constexpr std::int32_t NotSupported = static_cast<std::int32_t>(0x80040435u);
}  // namespace indierr

// GetLastSlewError besides 0 (done) and 212 (aborted).
constexpr std::int32_t kSlewAlert = 213;       // the mount answered the slew with Alert
constexpr std::int32_t kSlewNotStarted = 214;  // never went Busy: parked, or refused

// Time limits, in seconds.
constexpr double kDeviceWaitSeconds = 20;  // a device's properties after Connect
constexpr double kSlewStartSeconds = 5;    // a slew going Busy
constexpr double kSyncWaitSeconds = 10;    // the mount's answer to a sync
constexpr double kImageWaitSeconds = 60;   // the image after the exposure time

}  // namespace vantrel::indi
