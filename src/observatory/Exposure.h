#pragma once
// One light frame: binning, exposure time and subframe set, the exposure
// taken and waited for; the number of the image saved; the image scale for
// the current binning.
#include <functional>
#include <optional>
#include <string>

namespace vantrel {

struct Context;

// Takes an image with `binFactor` (1 to 3) and `seconds`. `shutterClosed`,
// when given, is called once as the shutter closes (at the latest when the
// image is saved); it returns true when a slew now runs behind the read-out.
enum class ExposureEnd {
    Saved,
    Cancelled,  // Stop was honoured ("Image cancelled.")
    Failed,     // reported in the errors pane
};
using ShutterClosed = std::function<bool()>;
ExposureEnd exposeImage(Context& ctx, int binFactor, double seconds, const ShutterClosed& shutterClosed = {});

// Whether a camera's ExposureStatus says the shutter has closed: reading out,
// downloading or ready, anything but "Exposing...".
bool shutterClosed(const std::string& status);

// Places the subframe on the connected camera (part of exposeImage).
void setSubframe(Context& ctx);

// The number of the image saved last, from its file name "prefix.NUMBER.ext",
// without leading zeros (empty for number 0); none when it fails (reported).
std::optional<std::string> imageNumber(Context& ctx);

// The bin digit times the base image scale; 0 after a box saying why not.
double imageScale(Context& ctx);

// The number text of an image path as imageNumber finds it; raises
// AutomationError 5 for a file name with fewer than two dots. Sets
// errorContext at each step.
std::string imageNumberOfPath(Context& ctx, const std::string& path);

}  // namespace vantrel
