#include "model/ModelView.h"

#include <erfa.h>
#include <erfam.h>

#include <algorithm>
#include <cmath>

namespace vantrel::model {

namespace {

constexpr double kArcsecToRad = ERFA_DAS2R;

}  // namespace

std::vector<TermRow> termRows(const ModelAnalysis& analysis) {
    std::vector<TermRow> rows;
    if (!analysis.fit.ok) return rows;
    for (const TermEstimate& t : analysis.fit.terms)
        rows.push_back({termName(t.term), twoDecimals(t.value), twoDecimals(t.sigma)});
    return rows;
}

std::string reportNotes(const ModelAnalysis& analysis) {
    if (!analysis.fit.ok) return "";
    const std::string report = reportText(analysis);
    std::size_t start = 0;
    for (std::size_t line = 0; line < analysis.fit.terms.size(); ++line) start = report.find('\n', start) + 1;
    return report.substr(start);
}

std::vector<ResidualPoint> residualPoints(const ModelAnalysis& analysis, const std::vector<bool>& excluded,
                                          bool afterFit) {
    const bool after = afterFit && analysis.fit.ok;
    std::vector<ResidualPoint> points;
    points.reserve(analysis.samples.size());
    for (std::size_t i = 0; i < analysis.samples.size(); ++i) {
        const ModelSample& s = analysis.samples[i];
        ResidualPoint p;
        p.sample = i;
        double ha = std::remainder(s.place.haRad, 2 * ERFA_DPI);
        if (ha <= -ERFA_DPI) ha += 2 * ERFA_DPI;
        p.haHours = ha * 12.0 / ERFA_DPI;
        p.decDeg = s.place.decRad * ERFA_DR2D;
        p.excluded = i < excluded.size() && excluded[i];
        if (analysis.fit.ok && i < analysis.fit.residuals.size()) {
            const SampleResidual& r = analysis.fit.residuals[i];
            p.shift = after ? r.after : r.before;
            p.outlier = r.outlier;
            p.leftOutAutomatically = r.leftOutAutomatically;
        } else {
            p.shift = s.offset;
        }
        points.push_back(p);
    }
    return points;
}

AzAlt mountAzAlt(const ModelAnalysis& analysis, std::size_t sample) {
    if (sample < analysis.contents.records.size()) {
        const ModelRecord& r = analysis.contents.records[sample];
        if (r.hasAzAlt) return {r.point.mountAzDeg, r.point.mountAltDeg};
    }
    if (sample >= analysis.samples.size()) return {};
    return shiftedAzAlt(analysis.samples[sample].place, {});
}

AzAlt shiftedAzAlt(const MountPlace& place, const SkyShift& shift) {
    // `west` is a true angle on the sky: as hour angle it is larger by sec δ.
    const double cosDec = std::max(std::cos(place.decRad), 1e-9);
    const double ha = place.haRad + shift.west * kArcsecToRad / cosDec;
    const double dec = place.decRad + shift.north * kArcsecToRad;
    double az = 0, alt = 0;
    eraHd2ae(ha, dec, place.latitudeRad, &az, &alt);
    return {az * ERFA_DR2D, alt * ERFA_DR2D};
}

double roundedUp(double value) {
    if (!(value > 0) || !std::isfinite(value)) return 1;
    const double power = std::pow(10.0, std::floor(std::log10(value)));
    for (double step : {1.0, 2.0, 5.0, 10.0})
        // A hair of tolerance, so that 2 stays 2 despite the logarithm.
        if (step * power >= value * (1 - 1e-12)) return step * power;
    return 10 * power;
}

std::optional<std::size_t> nearestPoint(const std::vector<ScreenPoint>& points, ScreenPoint click, double within) {
    std::optional<std::size_t> nearest;
    double best = 0;
    for (std::size_t i = 0; i < points.size(); ++i) {
        const double distance = std::hypot(points[i].x - click.x, points[i].y - click.y);
        if (distance <= within && (!nearest || distance < best)) {
            best = distance;
            nearest = i;
        }
    }
    return nearest;
}

}  // namespace vantrel::model
