#pragma once
// One light frame: binning, exposure time and subframe set, the exposure
// taken and waited for; the number of the image saved; the image scale for
// the current binning.
#include <string>

namespace vantrel {

struct Context;

// Takes an image with `binFactor` (1 to 3) and `seconds`. Afterwards the image
// is saved, or Stop was honoured ("Image cancelled."), or cannotContinue is
// set and the failure reported in the errors pane.
void exposeImage(Context& ctx, int binFactor, double seconds);

// Whether a camera's ExposureStatus says the shutter has closed: reading out,
// downloading or ready, anything but "Exposing...".
bool shutterClosed(const std::string& status);

// Places the subframe on the connected camera (part of exposeImage).
void setSubframe(Context& ctx);

// The number of the image saved last, from its file name "prefix.NUMBER.ext",
// without leading zeros; empty (and cannotContinue set) when it fails.
std::string imageNumber(Context& ctx);

// The bin digit times the base image scale; 0 after a box saying why not.
double imageScale(Context& ctx);

// The number text of an image path as imageNumber finds it; raises
// AutomationError 5 for a file name with fewer than two dots. Sets
// errorContext at each step.
std::string imageNumberOfPath(Context& ctx, const std::string& path);

}  // namespace vantrel
