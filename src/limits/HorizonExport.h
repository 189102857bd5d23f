#pragma once
// Exporting the horizon limit profile as a text file, "azimuth,altitude" per
// degree unless another horizon format is asked for, for checking it or using
// it in other tools.
#include "limits/HorizonFormats.h"

#include <string>

namespace vantrel {

struct Context;

// Makes sure the profile is set (setLimits when it never ran); false when it
// still is not.
bool ensureLimitsSet(Context& ctx);

// Writes the filled profile to `path` (replacing it at once), by default as
// "azimuth,altitude" lines. Raises AutomationError when the file cannot be
// written.
void writeHorizonFile(Context& ctx, const std::string& path, HorizonFormat format = HorizonFormat::Csv);

// File > Export horizon...: asks for the file, writes it, reports the outcome.
void exportHorizonInteractive(Context& ctx);

}  // namespace vantrel
