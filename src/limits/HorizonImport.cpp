#include "limits/HorizonImport.h"

#include "limits/HorizonLimits.h"

namespace vantrel {

std::string HorizonImport::summary() const {
    std::string text = std::to_string(pointCount) + " points from " + std::string(formatName(format));
    return clampNote.empty() ? text : text + "; " + clampNote;
}

HorizonImport importHorizonText(HorizonProfile& profile, std::string_view text, std::string_view fileName,
                                std::optional<HorizonFormat> format, double rotation) {
    HorizonImport result;
    result.format = format ? *format : recogniseFormat(text, fileName);
    const HorizonReading reading = readHorizon(text, result.format, rotation);
    if (!reading.error.empty()) {
        result.error = reading.error;
        return result;
    }
    const HorizonShape shape = shapeOf(reading.pairs);
    placeControlPoints(profile, shape.points);
    result.pointCount = shape.points.size();
    result.clampNote = shape.clampNote;
    return result;
}

void placeControlPoints(HorizonProfile& profile, const std::vector<ControlPoint>& points) {
    auto& rows = profile.limitPoints;
    rows = HorizonProfile::initialRows();
    int number = 2;
    for (const ControlPoint& p : points) {
        const int marker = p.azimuth == 0 ? 0 : p.azimuth == 359 ? 1 : number++;
        rows[static_cast<std::size_t>(p.azimuth)] = {marker, p.altitude, p.azimuth};
    }
    // Azimuths that round to 360 read row 360: it follows north.
    const int north = rows[0][HorizonProfile::Altitude];
    if (north != rows[360][HorizonProfile::Altitude]) rows[360] = {number, north, 360};
}

std::string horizonFileText(const HorizonProfile& filled, HorizonFormat format) {
    if (format == HorizonFormat::Csv) return horizonExportText(filled);
    HorizonAltitudes altitudes{};
    for (int az = 0; az < 360; ++az)
        altitudes[static_cast<std::size_t>(az)] =
            filled.limitPoints[static_cast<std::size_t>(az)][HorizonProfile::Altitude];
    return writeHorizon(altitudes, format);
}

}  // namespace vantrel
