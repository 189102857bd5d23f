#include "state/PointingCorrection.h"

#include <cstdio>

namespace vantrel {

std::string modelInUseText(const ModelInUseFigures& figures) {
    char rms[32];
    std::snprintf(rms, sizeof rms, "%.1f", figures.rmsArcsec);
    return "Model in use: " + std::to_string(figures.terms) + (figures.terms == 1 ? " term" : " terms") + ", RMS " +
           rms + "\u2033";
}

}  // namespace vantrel
