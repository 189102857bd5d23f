#pragma once
// Horizon files in the forms other programs write: recognised, read into
// azimuth/altitude pairs and written from the profile's altitudes. Pure text
// in and out; the profile itself is changed by limits/HorizonImport.h.
#include <array>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace vantrel {

enum class HorizonFormat {
    Hpts,         // JSON list of [altitude, azimuth] pairs
    HptsCsv,      // whole-number "altitude,azimuth" lines (comma or semicolon)
    Hrz,          // "azimuth altitude" lines, # comments
    Mount360,     // three # header lines, then "az alt" for whole azimuths 0 to 359
    Landscape,    // first two columns: azimuth, altitude
    LandscapeZd,  // first two columns: azimuth, zenith distance
    Csv,          // our own export, "azimuth,altitude" for 0 to 360
};

// Short names as the command line takes them ("hpts", "hpts-csv", "hrz",
// "mount360", "landscape", "landscape-zd", "csv").
std::string_view formatName(HorizonFormat format);
std::optional<HorizonFormat> formatNamed(std::string_view name);
// "hpts, hpts-csv, ..." for usage and refusal texts.
std::string formatNames();

struct HorizonPair {
    double azimuth = 0;
    double altitude = 0;
    int line = 0;  // where the pair was read, from 1
};

struct HorizonReading {
    std::vector<HorizonPair> pairs;
    // Empty when read; otherwise "line N: reason" (or the reason alone when
    // no line is to blame) and no pairs.
    std::string error;
};

// The format by content first, then by the file name's extension; Hrz when
// neither tells.
HorizonFormat recogniseFormat(std::string_view text, std::string_view fileName);

// The format a file name's extension asks for when saving: hpts, hrz or txt
// (hrz), else our own csv.
HorizonFormat formatForSaving(std::string_view fileName);

// The file's pairs as the format gives them, azimuths not yet wrapped nor
// altitudes clamped. `rotation` (degrees, added to each azimuth) applies to
// the landscape forms only.
HorizonReading readHorizon(std::string_view text, HorizonFormat format, double rotation = 0);

// Altitudes at whole azimuths 0 to 359, as a filled profile holds them.
using HorizonAltitudes = std::array<int, 360>;

// The file text in a format other than Csv (whose text is
// horizonExportText, the profile's own export).
std::string writeHorizon(const HorizonAltitudes& altitudes, HorizonFormat format);

}  // namespace vantrel
