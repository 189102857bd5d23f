#pragma once
// Every name of the settings store: application, sections and keys. Their
// texts are the stores' file format; users' files rely on them, so a text here
// never changes. Names compare without regard to case.

namespace vantrel::keys {

inline constexpr const char* application = "Corvane Vantrel II";

namespace section {
inline constexpr const char* resume = "Resume";
inline constexpr const char* pointList = "resume";  // the same section as Resume
inline constexpr const char* limits = "limits";
inline constexpr const char* run = "Run";
inline constexpr const char* observatory = "Observatory";
inline constexpr const char* indi = "INDI";
inline constexpr const char* simulator = "Simulator";
inline constexpr const char* view = "View";
inline constexpr const char* modelView = "ModelView";
}  // namespace section

// Section Resume: the settings dialog, the main window and the output folders.
namespace resume {
inline constexpr const char* txtNumStars = "txtNumStars";
inline constexpr const char* txtMaxStars = "txtMaxStars";
inline constexpr const char* chkNumStarsActive = "chkNumStarsActive";
inline constexpr const char* chkMaxStarsActive = "chkMaxStarsActive";
inline constexpr const char* myNorthAngle = "myNorthAngle";
inline constexpr const char* myNorthAngleLimit = "myNorthAngleLimit";
inline constexpr const char* myNAActive = "myNAActive";
inline constexpr const char* chkWaitForDome = "chkWaitForDome";
inline constexpr const char* myRetries = "myRetries";
inline constexpr const char* myMaxErrors = "myMaxErrors";
inline constexpr const char* mySettleTime = "mySettleTime";
inline constexpr const char* myScale = "myScale";
inline constexpr const char* myExposure = "myExposure";
inline constexpr const char* myBin = "myBin";
inline constexpr const char* confirmMode = "confirmMode";
inline constexpr const char* myFilter = "myFilter";
inline constexpr const char* myAllowSubFrames = "myAllowSubFrames";
inline constexpr const char* chkAutoDark = "chkAutoDark";
inline constexpr const char* optHalf = "optHalf";
inline constexpr const char* optQtr = "optQtr";
inline constexpr const char* myMeridianClearance = "myMeridianClearance";
inline constexpr const char* CancelTime = "CancelTime";
// Read as "ParkWhenDone", written as "parkWhenDone": one key, both spellings kept.
inline constexpr const char* ParkWhenDone = "ParkWhenDone";
inline constexpr const char* parkWhenDone = "parkWhenDone";
inline constexpr const char* onTop = "onTop";
inline constexpr const char* writeAllToLog = "writeAllToLog";
inline constexpr const char* targetVersion = "targetVersion";
inline constexpr const char* myLogPath = "myLogPath";
inline constexpr const char* myCSVPath = "myCSVPath";
inline constexpr const char* myUnmappedPath = "myUnmappedPath";
}  // namespace resume

// Section "resume": the point list dialog.
namespace pointList {
inline constexpr const char* density = "density";
inline constexpr const char* txtLowALT = "txtLowALT";
inline constexpr const char* txtHighALT = "txtHighALT";
inline constexpr const char* txtLowAZ = "txtLowAZ";
inline constexpr const char* txtHighAZ = "txtHighAZ";
inline constexpr const char* txtInitRadius = "txtInitRadius";
inline constexpr const char* chkInit = "chkInit";
inline constexpr const char* chkEastFirst = "chkEastFirst";
inline constexpr const char* chkALTFirst = "chkALTFirst";
}  // namespace pointList

// Section limits; a row's keys are "index-<row>", "alt-<row>", "az-<row>".
namespace limits {
inline constexpr const char* txtMeridianClearance = "txtMeridianClearance";
inline constexpr const char* azLowLimit = "azLowLimit";
inline constexpr const char* azHighLimit = "azHighLimit";
inline constexpr const char* rowIndex = "index";
inline constexpr const char* rowAlt = "alt";
inline constexpr const char* rowAz = "az";
}  // namespace limits

namespace run {
inline constexpr const char* shortestOrder = "shortestOrder";
inline constexpr const char* informativeOrder = "informativeOrder";
inline constexpr const char* overlap = "overlap";
inline constexpr const char* flipSettleTime = "flipSettleTime";
inline constexpr const char* stopAtSigma = "stopAtSigma";
}  // namespace run

namespace observatory {
inline constexpr const char* backend = "backend";
inline constexpr const char* solver = "solver";
inline constexpr const char* solveTimeout = "solveTimeout";
inline constexpr const char* latitude = "latitude";
inline constexpr const char* longitude = "longitude";
inline constexpr const char* indiHost = "indiHost";
inline constexpr const char* indiPort = "indiPort";
inline constexpr const char* indiTelescope = "indiTelescope";
inline constexpr const char* indiCamera = "indiCamera";
inline constexpr const char* indiDome = "indiDome";
inline constexpr const char* indiFilterWheel = "indiFilterWheel";
}  // namespace observatory

namespace indi {
inline constexpr const char* autoMap = "autoMap";
}  // namespace indi

namespace simulator {
inline constexpr const char* timeScale = "timeScale";
inline constexpr const char* startUtc = "startUtc";
inline constexpr const char* latitude = "latitude";
inline constexpr const char* longitude = "longitude";
inline constexpr const char* mountType = "mountType";
inline constexpr const char* slewRate = "slewRate";
inline constexpr const char* domeRate = "domeRate";
inline constexpr const char* flipSeconds = "flipSeconds";
inline constexpr const char* slitWidth = "slitWidth";
inline constexpr const char* minAltitude = "minAltitude";
inline constexpr const char* parkAz = "parkAz";
inline constexpr const char* parkAlt = "parkAlt";
inline constexpr const char* chipWidth = "chipWidth";
inline constexpr const char* chipHeight = "chipHeight";
inline constexpr const char* pixelScale = "pixelScale";
inline constexpr const char* filters = "filters";
inline constexpr const char* stars = "stars";
inline constexpr const char* minSolveStars = "minSolveStars";
inline constexpr const char* northAngle = "northAngle";
inline constexpr const char* noise = "noise";
inline constexpr const char* seed = "seed";
inline constexpr const char* imageFolder = "imageFolder";
inline constexpr const char* faults = "faults";
inline constexpr const char* faultLog = "faultLog";
inline constexpr const char* catalogueFolder = "catalogueFolder";
inline constexpr const char* readoutSeconds = "readoutSeconds";
inline constexpr const char* solveSeconds = "solveSeconds";
inline constexpr const char* keepImages = "keepImages";
}  // namespace simulator

// A view window's keys: prefix then suffix ("skyViewOpen", "windowLeft", ...).
namespace view {
inline constexpr const char* skyView = "skyView";
inline constexpr const char* modelWindow = "window";
inline constexpr const char* open = "Open";
inline constexpr const char* left = "Left";
inline constexpr const char* top = "Top";
inline constexpr const char* width = "Width";
inline constexpr const char* height = "Height";
// The scale (percent) the place was kept at: a place of another scale is not reused.
inline constexpr const char* scale = "Scale";
}  // namespace view

// The store of Ondrel, where it saves the image scale for us.
namespace ondrel {
inline constexpr const char* application = "Ondrel";
inline constexpr const char* scale = "scale";
}  // namespace ondrel

}  // namespace vantrel::keys
