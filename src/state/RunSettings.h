#pragma once
// The committed run settings: copied from the store at start-up and refreshed
// by the settings dialog's Done and by single-key menu actions. Field-backed
// values are read live from the window fields (see FieldValues.h); store-backed
// ones from the store at the moment of use.
#include <string>

namespace vantrel {

std::string versionText();  // "2.2.0"

struct RunSettings {
    double northAngle = 0;
    double northAngleLimit = 0;
    bool checkNorthAngle = false;
    int minStars = 0;
    int maxStars = 0;
    bool checkMinStars = false;
    bool checkMaxStars = false;
    bool waitForDome = false;
    bool parkWhenDone = false;
    bool onTop = false;
    bool writeAllToLog = false;
    std::string targetVersion = "5";
    // Folder texts end in "/".
    std::string logFolder;
    std::string csvFolder;
    std::string unmappedFolder;
};

}  // namespace vantrel
