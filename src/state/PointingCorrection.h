#pragma once
// The pointing model in use, as the core and the windows reach it: where the
// mount is sent for a target while one is in use (the program plays the part
// of the planetarium that keeps the model), what it is, and the commands that
// put the model file's fit in use or stop using it. Set by the start-up for
// the backend in use; empty members send every target as it is.
#include <functional>
#include <optional>
#include <string>

namespace vantrel {

struct MountTarget {
    double azDeg = 0, altDeg = 0;
};

struct ModelInUseFigures {
    int terms = 0;
    double rmsArcsec = 0;    // the fit's sky RMS after
    double latitudeDeg = 0;  // of the site it corrects for
};

struct PointingCorrection {
    // The mount position whose modelled optics land on the target.
    std::function<MountTarget(MountTarget target)> mountTargetFor;
    // What is in use; none when nothing is.
    std::function<std::optional<ModelInUseFigures>()> inUse;
    // Puts the fit of the backend's model file in use: "" when done, else why not.
    std::function<std::string()> use;
    // Stops using it: "" when done, else why not.
    std::function<std::string()> stopUsing;
    // The backend's data folder: its model file, the model in use and the
    // pointing checks' files.
    std::function<std::string()> folder;
};

// "Model in use: 6 terms, RMS 4.2″"
std::string modelInUseText(const ModelInUseFigures& figures);

}  // namespace vantrel
