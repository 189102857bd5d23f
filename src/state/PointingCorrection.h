#pragma once
// Where the mount is sent for a target while a pointing model is in use: the
// program plays the part of the planetarium that keeps the model. Set by the
// start-up from the model kept for the backend in use; empty sends every
// target as it is.
#include <functional>

namespace vantrel {

struct MountTarget {
    double azDeg = 0, altDeg = 0;
};

struct PointingCorrection {
    // The mount position whose modelled optics land on the target.
    std::function<MountTarget(MountTarget target)> mountTargetFor;
};

}  // namespace vantrel
