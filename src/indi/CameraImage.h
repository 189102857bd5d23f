#pragma once
// Saving an image a camera sent over INDI: checked first, then written under
// the next image name of the folder, with the mount's position for the
// solver's hint. Nothing is left behind when it is refused or fails.
#include "solve/EquinoxOfDate.h"

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>

namespace vantrel {

// The camera's image was refused (too large, or not a FITS image).
inline constexpr std::int32_t kImageRefused = static_cast<std::int32_t>(0x80040421u);

// Returns the path written: `folder` + `prefix` + "." + eight digits +
// ".FIT". AutomationError kImageRefused with the reason, or a file error.
std::string saveCameraImage(const void* data, std::size_t size, const std::string& folder, const std::string& prefix,
                            const std::optional<SkyPosition>& mountJ2000, std::size_t limitBytes);

// "yyyy-mm-ddThh:mm:ss[.fff]" (UTC, as FITS writes DATE-OBS); nothing when
// the text is no such date and time, or its year is not 1900 to 2200.
std::optional<UtcTime> fitsDateTime(const std::string& text);

// The DATE-OBS card of the FITS file at `path`: when the camera driver says
// the exposure began. Nothing when the file has none that reads.
std::optional<UtcTime> readObservationStart(const std::string& path);

// When the exposure began: the driver's DATE-OBS when it lies between the
// moment the exposure was asked for (less a second, for a card cut to whole
// seconds) and the image's arrival; otherwise, a camera clock that is not
// this computer's, the moment it was asked for.
UtcTime exposureStart(const std::optional<UtcTime>& dateObs, UtcTime requested, UtcTime arrived);

}  // namespace vantrel
