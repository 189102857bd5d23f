#include "observatory/PointingModelFile.h"

#include "platform/AutomationError.h"
#include "platform/AutomationErrors.h"
#include "platform/FileSystem.h"
#include "platform/NumberText.h"

namespace vantrel {

std::string modelPointLine(const ModelPoint& p) {
    return p.utc + "," + formatNumber(p.mountRaHours) + "," + formatNumber(p.mountDecDeg) + "," +
           formatNumber(p.solvedRaHours) + "," + formatNumber(p.solvedDecDeg) + "," + p.imagePath + "," +
           formatNumber(p.latitudeDeg) + "," + formatNumber(p.longitudeDeg) + "," + formatNumber(p.lstHours) + "," +
           p.pierSide + "," + formatNumber(p.mountAzDeg) + "," + formatNumber(p.mountAltDeg) + "," +
           (p.synced ? "1" : "");
}

void appendModelPoint(const std::string& path, const ModelPoint& point) {
    const std::string folder = path.substr(0, path.find_last_of('/'));
    if (std::string why = fs::createFolders(folder); !why.empty())
        throw AutomationError(errnum::PathNotFound, "Cannot create the folder " + folder + ": " + why);
    std::string text;
    if (!fs::fileExists(path)) text = std::string(kModelFileHeader) + "\r\n";
    text += modelPointLine(point) + "\r\n";
    fs::appendText(path, text);
}

}  // namespace vantrel
