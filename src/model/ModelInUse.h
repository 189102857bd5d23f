#pragma once
// The pointing model the program points with: a fit put in use, kept per
// backend beside its model file so that it survives a restart, and the
// corrected mount position for a target (the model inverted).
#include "model/ModelFit.h"
#include "state/PointingCorrection.h"

#include <optional>
#include <string>
#include <vector>

namespace vantrel::model {

struct ModelInUse {
    std::vector<TermEstimate> terms;
    double rmsAfter = 0;  // the fit's sky RMS after, arc seconds
    double latitudeDeg = 0, longitudeDeg = 0;
    bool germanMount = false;
    std::string since;      // UTC, "yyyy-mm-ddThh:mm:ss"
    std::string modelFile;  // the file it was fitted to

    TermValues values() const;
    ModelInUseFigures figures() const;
};

// "<backend's data folder>/model-in-use.ini"
std::string modelInUsePath(const std::string& backendFolder);

// What is in use for the backend whose data folder this is; none when
// nothing is (or what is kept cannot be read: `problem` says so).
std::optional<ModelInUse> readModelInUse(const std::string& backendFolder, std::string& problem);
// Throws AutomationError when it cannot be written.
void writeModelInUse(const std::string& backendFolder, const ModelInUse& model);
// Nothing in use any more. Throws AutomationError when it cannot be removed.
void clearModelInUse(const std::string& backendFolder);

// "Model in use: 6 terms, RMS 4.2″"
std::string modelInUseText(const ModelInUse& model);

// Where the mount must be sent so that its modelled optics land on `target`
// (hour angle and declination of the sky position): the model inverted by
// iteration to 0.01". A German mount's side follows the mount's hour angle
// (west of the meridian: the flipped side).
HaDec mountPositionFor(const TermValues& values, const HaDec& target, double latitudeRad, bool germanMount);

// The same for a target in azimuth and altitude (degrees), answered in them.
struct AzAltDeg {
    double azDeg = 0, altDeg = 0;
};
AzAltDeg mountAzAltFor(const ModelInUse& model, AzAltDeg target);

}  // namespace vantrel::model
