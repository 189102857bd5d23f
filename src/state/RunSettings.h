#pragma once
// The committed run settings: copied from the store at start-up and refreshed
// by the settings dialog's Done and by single-key menu actions. Field-backed
// values are read live from the window fields (see FieldValues.h); store-backed
// ones from the store at the moment of use.
#include <string>

namespace vantrel {

std::string versionText();  // "2.2.0"

struct RunSettings {
    double myNorthAngle = 0;
    double myNorthAngleLimit = 0;
    int myNAActive = 0;
    int txtNumStars = 0;
    int txtMaxStars = 0;
    int chkNumStarsActive = 0;
    int chkMaxStarsActive = 0;
    int chkWaitForDome = 0;
    int ParkWhenDone = 0;
    bool onTop = false;
    bool writeAllToLog = false;
    std::string targetVersion = "5";
    // Folder texts end in "/".
    std::string myLogPath;
    std::string myCSVPath;
    std::string myUnmappedPath;
};

}  // namespace vantrel
