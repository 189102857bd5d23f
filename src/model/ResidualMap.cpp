#include "model/ResidualMap.h"

#include <algorithm>
#include <cmath>

namespace vantrel {

namespace {

// Long enough to be well above rounding, short enough that the disk is flat.
constexpr double kProbeArcsec = 60;

}  // namespace

std::vector<ResidualArrow> residualArrows(const model::ModelAnalysis& analysis,
                                          const std::vector<model::ResidualPoint>& points) {
    std::vector<ResidualArrow> arrows;
    arrows.reserve(points.size());
    for (const model::ResidualPoint& p : points) {
        if (p.sample >= analysis.samples.size()) continue;
        ResidualArrow a;
        a.sample = p.sample;
        a.excluded = p.excluded;
        a.outlier = p.outlier;
        a.leftOutAutomatically = p.leftOutAutomatically;
        const model::AzAlt mount = model::mountAzAlt(analysis, p.sample);
        a.from = project(mount.azDeg, mount.altDeg);
        a.arcsec = std::hypot(p.shift.west, p.shift.north);
        if (a.arcsec > 0) {
            // The direction from the place the hour angle and declination
            // give, moved a little along the shift.
            const model::MountPlace& place = analysis.samples[p.sample].place;
            const double k = kProbeArcsec / a.arcsec;
            const model::AzAlt start = model::shiftedAzAlt(place, {});
            const model::AzAlt end = model::shiftedAzAlt(place, {p.shift.west * k, p.shift.north * k});
            const DiskPosition s = project(start.azDeg, start.altDeg);
            const DiskPosition e = project(end.azDeg, end.altDeg);
            const double length = std::hypot(e.x - s.x, e.y - s.y);
            if (length > 0) a.direction = {(e.x - s.x) / length, (e.y - s.y) / length};
        }
        arrows.push_back(a);
    }
    return arrows;
}

double scaleBarArcsec(const std::vector<ResidualArrow>& arrows) {
    double largest = 0;
    for (const ResidualArrow& a : arrows) largest = std::max(largest, a.arcsec);
    return model::roundedUp(largest);
}

}  // namespace vantrel
