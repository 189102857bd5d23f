#include "indi/PierSide.h"

#include "indi/DeviceTree.h"

namespace vantrel::indi {

std::optional<DevicePositions::PierSide> reportedPierSide(const DeviceTree& tree, const std::string& mount) {
    if (tree.switchOn(mount, "TELESCOPE_PIER_SIDE", "PIER_EAST").value_or(false))
        return DevicePositions::PierSide::East;
    if (tree.switchOn(mount, "TELESCOPE_PIER_SIDE", "PIER_WEST").value_or(false))
        return DevicePositions::PierSide::West;
    return std::nullopt;
}

}  // namespace vantrel::indi
