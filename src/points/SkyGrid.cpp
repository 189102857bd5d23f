#include "points/SkyGrid.h"

#include "config/Output.h"
#include "platform/AutomationError.h"
#include "platform/AutomationErrors.h"
#include "platform/NumberText.h"
#include "points/PointFile.h"
#include "points/PointLine.h"
#include "state/Context.h"

#include <cmath>

namespace vantrel {

namespace {

// The generators' own degrees-per-radian; lists made by earlier versions
// depend on it, so it is not the exact 180/pi.
constexpr double kDegreesPerRadian = 57.2957;

struct SkyWindow {
    double lowAlt, highAlt, lowAz, highAz;
};

SkyWindow clipped(SkyWindow w, int m) {
    if (w.lowAlt < 1) w.lowAlt = 1;
    if (w.highAlt > 89 - m) w.highAlt = 89 - m;
    if (w.lowAz < 1) w.lowAz = 1;
    if (w.lowAz < m) w.lowAz = m;
    if (w.highAz > 359 - m) w.highAz = 359 - m;
    return w;
}

// A stepped loop: start, end and step fixed at the start, the step added in
// double precision, going on while the running value has not passed the end.
// A step that cannot move the running value would never end: refused.
template <class Body>
void sweep(double start, double end, double step, Body&& body) {
    for (double value = start; step > 0 ? value <= end : value >= end;) {
        body(value);
        const double next = value + step;
        if (!(next != value) || !std::isfinite(next))
            throw AutomationError(errnum::InvalidCall, "Invalid procedure call or argument");
        value = next;
    }
}

std::string failureText(std::string_view lead, std::string_view step, const AutomationError& error) {
    return std::string(lead) + std::string(step) + "\r\n\r\nERROR #" + std::to_string(error.number()) + ": " +
           error.description() + "\r\n";
}

void showGenerationFailure(Context& ctx, std::string_view step, const AutomationError& error) {
    ctx.seams.modal.message(failureText("An error occured while trying to generate mapping points: ", step, error));
}

enum class PointKind { Grid, Cluster };

// Writes points from list position `p` on.
class PointWriter {
public:
    PointWriter(Context& ctx, int& p) : ctx_(ctx), p_(p) {}

    // `running` is the innermost sweep's running value.
    void emit(double azimuth, double altitude, double running, PointKind kind) {
        const std::string line = pointLineText(p_, formatCoordinate(ctx_, azimuth), formatCoordinate(ctx_, altitude));
        if (p_ >= PointTable::kRows) throw AutomationError(errnum::SubscriptOutOfRange, "Subscript out of range");
        PointRow& row = ctx_.points[p_];
        row.line = line;
        TextPane& view = ctx_.pointList.listView;
        view.append(kind == PointKind::Cluster ? line + " - initial radius Position #" + std::to_string(p_) + "\r\n"
                                               : line + "\r\n");
        if (std::fmod(roundHalfEven(running), 25.0) == 0) {
            view.scrollToEnd();
            ctx_.seams.events.processEvents();
        }
        row.done = false;
        ++p_;
    }

    int position() const { return p_; }
    int& positionRef() { return p_; }

private:
    Context& ctx_;
    int& p_;
};

// After each grid point of the part that may hold the cluster: the first
// point made brings the cluster around it, when Init Active is on.
void clusterCheck(Context& ctx, PointWriter& out, double altitude, double azimuth) {
    if (out.position() == 1 && ctx.pointList.startWithCluster.get())
        generateInitialPoints(ctx, out.positionRef(), altitude, azimuth);
}

// Rows of one half (or one part of the cluster) between the azimuths
// `lowAz` and `highAz`, from the lowest row up; even rows run towards the
// lower azimuth. `density` sets the azimuth step of each row.
void rowsOfHalf(Context& ctx, PointWriter& out, double lowAlt, double highAlt, double altStep, double lowAz,
                double highAz, double density, int m, PointKind kind, bool mayHoldCluster) {
    int k = 0;
    sweep(lowAlt, highAlt, altStep, [&](double altitude) {
        const double azStep = (358 - m) / (std::cos(altitude / kDegreesPerRadian) * density);
        auto point = [&](double azimuth) {
            out.emit(azimuth, altitude, azimuth, kind);
            if (mayHoldCluster) clusterCheck(ctx, out, altitude, azimuth);
        };
        if (k % 2 == 0)
            sweep(highAz, lowAz, -azStep, point);
        else
            sweep(lowAz, highAz, azStep, point);
        ++k;
    });
}

// The east half ends at the meridian clearance only when the range spans
// the meridian; likewise the west half's start.
double eastEnd(double highAz, int m) { return highAz < 180 ? highAz : 179 - m; }
double westStart(double lowAz, int m) { return lowAz > 180 ? lowAz : 181 + m; }

void makeRowGrid(Context& ctx, PointWriter& out, const SkyWindow& w, double density, int m, bool eastFirst) {
    const double altStep = (90 - m) / (density / 4);
    const double east = eastEnd(w.highAz, m);
    const double west = westStart(w.lowAz, m);
    auto eastHalf = [&](bool first) {
        rowsOfHalf(ctx, out, w.lowAlt, w.highAlt, altStep, w.lowAz, east, density, m, PointKind::Grid, first);
    };
    auto westHalf = [&](bool first) {
        rowsOfHalf(ctx, out, w.lowAlt, w.highAlt, altStep, west, w.highAz, density, m, PointKind::Grid, first);
    };
    if (eastFirst) {
        eastHalf(true);
        westHalf(false);
    } else {
        westHalf(true);
        eastHalf(false);
    }
}

void makeColumnGrid(Context& ctx, PointWriter& out, const SkyWindow& w, double density, int m, bool eastFirst) {
    const double azStep = (180 - m) / density;
    const double altStep = (90 - m) / (density / 2);
    int j = 0;
    auto column = [&](double azimuth) {
        // A skipped column still counts, so its neighbours run the same way.
        const bool skipped = azimuth > 180 - m && azimuth < 180 + m;
        if (!skipped) {
            auto point = [&](double altitude) {
                out.emit(azimuth, altitude, altitude, PointKind::Grid);
                clusterCheck(ctx, out, altitude, azimuth);
            };
            if (j % 2 == 0)
                sweep(w.lowAlt, w.highAlt, altStep, point);
            else
                sweep(w.highAlt, w.lowAlt, -altStep, point);
        }
        ++j;
    };
    if (eastFirst)
        sweep(w.lowAz, w.highAz, azStep, column);
    else
        sweep(w.highAz, w.lowAz, -azStep, column);
}

enum class GridKind { Rows, Columns };

int generateGrid(Context& ctx, GridKind kind, int density, int lowAlt, int highAlt, int lowAz, int highAz) {
    if (density < 5 || density > 100) {
        ctx.seams.modal.message("Invalid density: " + std::to_string(density));
        return kDensityRefused;
    }
    int p = 0;
    try {
        const int m = ctx.limits.meridianClearance;
        const double effective = kind == GridKind::Rows ? 2.0 * density : roundHalfEven(density * 0.75);
        const SkyWindow w = clipped({double(lowAlt), double(highAlt), double(lowAz), double(highAz)}, m);
        TextPane& view = ctx.pointList.listView;
        view.clear();
        const bool eastFirst = ctx.pointList.eastFirst.get();
        PointWriter out(ctx, p);
        if (kind == GridKind::Rows)
            makeRowGrid(ctx, out, w, effective, m, eastFirst);
        else
            makeColumnGrid(ctx, out, w, effective, m, eastFirst);

        view.scrollToEnd();
        showMessage(ctx, "[using a generated list of points]");
        ctx.seams.events.processEvents();
        for (int row = p; row < PointTable::kRows; ++row) ctx.points[row].done = true;
        ctx.limits.horizonCheck = true;
        fillPointChooser(ctx, p);
        publishPointList(ctx, p);
        // Selecting the first entry of an empty chooser is refused, which
        // makes a list with no point a failure.
        if (p == 0) throw AutomationError(errnum::InvalidPropertyValue, "Invalid property value");
        showMessage(ctx, "Using list; " + std::to_string(p) + " points.");
        return kListMade;
    } catch (const AutomationError& error) {
        // What was made before the failure is what the rows now hold.
        publishPointList(ctx, p);
        showGenerationFailure(ctx, "generic point generation", error);
        return kGenerationFailed;
    }
}

}  // namespace

int generateRowGrid(Context& ctx, int density, int lowAlt, int highAlt, int lowAz, int highAz) {
    return generateGrid(ctx, GridKind::Rows, density, lowAlt, highAlt, lowAz, highAz);
}

int generateColumnGrid(Context& ctx, int density, int lowAlt, int highAlt, int lowAz, int highAz) {
    return generateGrid(ctx, GridKind::Columns, density, lowAlt, highAlt, lowAz, highAz);
}

int generateInitialPoints(Context& ctx, int& position, double centreAlt, double centreAz) {
    try {
        const int m = ctx.limits.meridianClearance;
        if (centreAz + m >= 359) centreAz = (359 - m) - 2;
        const double radius = numberOrTypeMismatch(ctx.pointList.clusterRadius.get());
        const double density = 365 / radius;
        const SkyWindow w = clipped({centreAlt - radius, centreAlt + radius, centreAz - radius, centreAz + radius}, m);
        const double altStep = (90 - m) / (density / 4);
        PointWriter out(ctx, position);
        rowsOfHalf(ctx, out, w.lowAlt, w.highAlt, altStep, w.lowAz, eastEnd(w.highAz, m), density, m,
                   PointKind::Cluster, false);
        rowsOfHalf(ctx, out, w.lowAlt, w.highAlt, altStep, westStart(w.lowAz, m), w.highAz, density, m,
                   PointKind::Cluster, false);
    } catch (const AutomationError& error) {
        showGenerationFailure(ctx, "initial point generation", error);
    }
    return position;
}

std::string formatCoordinate(Context& ctx, double value) {
    if (std::optional<std::string> text = coordinateText(value)) return *text;
    ctx.seams.modal.message(failureText("An error occured while trying to format output: ", "formatting numeric output",
                                        AutomationError(errnum::Overflow, "Overflow")));
    return {};
}

}  // namespace vantrel
