#pragma once
// The file where a backend's AutoMap records each point it added to the
// pointing model: "utc,mountRaHours,mountDecDeg,solvedRaHours,solvedDecDeg,image"
// first, then what a fit of the model needs: the site, the local sidereal
// time, the pier side and the mount's Az/Alt. The header is written when the
// file is made; a file begun with the six older columns keeps its header.
// A thirteenth column, `synced`, says the mount was synced to the solve, so
// later offsets are what the mount's own model leaves.
#include <string>

namespace vantrel {

struct ModelPoint {
    std::string utc;  // "2026-12-15T03:45:00"
    // Both pairs apparent of date (the mount's own frame).
    double mountRaHours = 0, mountDecDeg = 0;
    double solvedRaHours = 0, solvedDecDeg = 0;
    std::string imagePath;
    double latitudeDeg = 0, longitudeDeg = 0;  // east longitude
    double lstHours = 0;                       // local sidereal time when recorded
    // "east" (telescope east of the pier, looking west), "west", or "" when
    // the mount does not say.
    std::string pierSide;
    double mountAzDeg = 0, mountAltDeg = 0;
    bool synced = false;  // the mount was synced to the solved centre
};

inline constexpr const char* kModelFileHeader =
    "utc,mountRaHours,mountDecDeg,solvedRaHours,solvedDecDeg,image,"
    "latitudeDeg,longitudeDeg,lstHours,pierSide,mountAzDeg,mountAltDeg,synced";

// The point's line, without its line end.
std::string modelPointLine(const ModelPoint& point);

// Appends the point, creating the file's folder when needed. AutomationError
// 76 when the folder cannot be made, or a file error.
void appendModelPoint(const std::string& path, const ModelPoint& point);

}  // namespace vantrel
