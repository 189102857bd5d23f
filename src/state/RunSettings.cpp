#include "state/RunSettings.h"

namespace vantrel {

std::string versionText() {
    return std::to_string(VANTREL_VERSION_MAJOR) + "." + std::to_string(VANTREL_VERSION_MINOR) + "." +
           std::to_string(VANTREL_VERSION_PATCH);
}

}  // namespace vantrel
