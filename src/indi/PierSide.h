#pragma once
// The side of the pier a German mount's driver reports (TELESCOPE_PIER_SIDE).
#include "devices/ObjectFactory.h"

#include <optional>
#include <string>

namespace vantrel::indi {

class DeviceTree;

// INDI's PIER_EAST is the telescope east of the pier, looking west. None when
// the mount has no such property or sets neither switch.
std::optional<DevicePositions::PierSide> reportedPierSide(const DeviceTree& tree, const std::string& mount);

}  // namespace vantrel::indi
