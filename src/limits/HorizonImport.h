#pragma once
// A horizon file into the profile's rows, and the profile out in any of the
// file forms (limits/HorizonFormats.h).
#include "limits/HorizonFormats.h"
#include "limits/HorizonSimplify.h"
#include "state/HorizonProfile.h"

#include <optional>
#include <string>
#include <string_view>

namespace vantrel {

struct HorizonImport {
    // Empty when imported; otherwise why not ("line 3: 'x' is not a number"),
    // and the profile is as it was.
    std::string error;
    HorizonFormat format = HorizonFormat::Hrz;
    std::size_t pointCount = 0;  // set points placed, end points included
    std::string clampNote;

    // "12 points from hrz" and the clamping, for a status line.
    std::string summary() const;
};

// Reads `text` in `format` (recognised when not given), shapes it and puts
// the control points in the profile's rows, unfilled, as the editor holds
// them. `rotation` turns the landscape forms.
HorizonImport importHorizonText(HorizonProfile& profile, std::string_view text, std::string_view fileName,
                                std::optional<HorizonFormat> format, double rotation = 0);

// Every row cleared, then the end points, the control points numbered from 2
// in rising azimuth, and row 360 when the horizon at north is above 0.
void placeControlPoints(HorizonProfile& profile, const std::vector<ControlPoint>& points);

// A filled profile's text in `format`; Csv is the profile's own export.
std::string horizonFileText(const HorizonProfile& filled, HorizonFormat format);

}  // namespace vantrel
