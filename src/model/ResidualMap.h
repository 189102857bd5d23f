#pragma once
// The pointing model's residuals on the polar sky (platform/DomeProjection.h):
// an arrow per point from where the mount said it pointed toward where it
// really pointed, all drawn to one scale.
#include "model/ModelView.h"
#include "platform/DomeProjection.h"

#include <cstddef>
#include <vector>

namespace vantrel {

struct ResidualArrow {
    std::size_t sample = 0;
    DiskPosition from;       // the mount's place
    DiskPosition direction;  // of unit length on the disk; (0, 0) for no residual
    double arcsec = 0;       // the residual's size on the sky
    bool excluded = false, outlier = false;
    bool leftOutAutomatically = false;  // a gross outlier the fit left out
};

std::vector<ResidualArrow> residualArrows(const model::ModelAnalysis& analysis,
                                          const std::vector<model::ResidualPoint>& points);

// The scale bar's length in arc seconds: the largest residual rounded up to
// 1, 2 or 5 times a power of ten.
double scaleBarArcsec(const std::vector<ResidualArrow>& arrows);

}  // namespace vantrel
