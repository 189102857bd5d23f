#include "limits/LimitsDialogCommands.h"

#include "limits/HorizonLimits.h"
#include "platform/AutomationError.h"
#include "platform/AutomationErrors.h"
#include "platform/NumberText.h"
#include "state/Context.h"

#include <algorithm>
#include <utility>

namespace vantrel {

namespace {

constexpr int kHalfBar = LimitsEditorFields::kBarWidth / 2;
constexpr int kLastRow = 360;

int chartX(double azimuth) { return static_cast<int>(roundHalfEven(300 + 30 * azimuth)); }
int chartY(double altitude) { return static_cast<int>(roundHalfEven(4800 - 50 * altitude)); }
int azimuthAt(int x) { return static_cast<int>(roundHalfEven((x - 300) / 30.0)); }
int altitudeAt(int y) { return static_cast<int>(roundHalfEven(90 - (y - 300) / 50.0)); }

using Row = std::array<int, 3>;

Row& row(Context& ctx, int azimuth) { return ctx.limits.limitPoints[static_cast<std::size_t>(azimuth)]; }
bool isSetPoint(Context& ctx, int azimuth) { return ctx.limits.isSetPoint(azimuth); }

// The row that holds marker `number` (a point at azimuth 360 included); -1 for none.
int rowOfMarker(Context& ctx, int number) {
    for (int r = 0; r <= kLastRow; ++r)
        if (row(ctx, r)[HorizonProfile::Marker] == number) return r;
    return -1;
}

const ChartMarker* findMarker(const std::vector<ChartMarker>& markers, int number) {
    auto it =
        std::find_if(markers.begin(), markers.end(), [number](const ChartMarker& m) { return m.number == number; });
    return it == markers.end() ? nullptr : &*it;
}

const ChartMarker& markerOrRaise(const std::vector<ChartMarker>& markers, int number) {
    if (const ChartMarker* m = findMarker(markers, number)) return *m;
    throw AutomationError(errnum::NoSuchArrayElement,
                          "Control array element '" + std::to_string(number) + "' doesn't exist");
}

template <class Change>
void changeMarker(Context& ctx, int number, Change change) {
    std::vector<ChartMarker> markers = ctx.limitsEditor.markers.get();
    for (ChartMarker& m : markers)
        if (m.number == number) change(m);
    ctx.limitsEditor.markers.set(std::move(markers));
}

std::string pair(int altitude, int azimuth) { return std::to_string(altitude) + "," + std::to_string(azimuth); }

void placeBars(Context& ctx) {
    LimitsEditorFields& f = ctx.limitsEditor;
    const int lowLeft = chartX(ctx.limits.azLowLimit) - kHalfBar;
    f.lowBarLeft.set(lowLeft);
    f.lowShadeWidth.set(std::max(0, kHalfBar + lowLeft - 300));
    const int highLeft = chartX(ctx.limits.azHighLimit) - kHalfBar;
    f.highBarLeft.set(highLeft);
    f.highShadeLeft.set(highLeft + kHalfBar);
    const int width = 11100 - highLeft + kHalfBar;
    f.highShadeWidth.set(width < 0 ? LimitsEditorFields::kBarWidth : width);
}

// The markers for the loaded profile: the end points where rows 0 and 359
// put them, a control point for every other set row.
std::vector<ChartMarker> markersOfProfile(Context& ctx) {
    LimitsEditorFields& f = ctx.limitsEditor;
    std::string& step = ctx.state.errorContext;
    std::vector<ChartMarker> markers{{0, "S", 180, 4680}, {1, "E", 11040, 4680}};
    step = "Getting starting/ending registry values.";
    f.markerCount = 1;
    for (int end : {0, 359}) {
        const Row& r = row(ctx, end);
        const int number = r[HorizonProfile::Marker];
        if (number != 0 && number != 1) markerOrRaise({}, number);
        auto& marker = markers[static_cast<std::size_t>(number)];
        step = "Getting position for base master point (Left).";
        marker.left = chartX(r[HorizonProfile::Azimuth]);
        step = "Getting position for base master point (Right).";
        marker.top = chartY(r[HorizonProfile::Altitude]);
    }
    for (int az = 1; az <= kLastRow; ++az) {
        if (az == 359 || !isSetPoint(ctx, az)) continue;
        const Row& r = row(ctx, az);
        const int number = r[HorizonProfile::Marker];
        step = "Creating control point # " + std::to_string(f.markerCount + 1) + " with az=" + std::to_string(az) +
               " and index " + std::to_string(number);
        if (findMarker(markers, number)) throw AutomationError(errnum::AlreadyLoaded, "Object already loaded");
        ++f.markerCount;
        markers.push_back({number, std::to_string(f.markerCount), chartX(r[HorizonProfile::Azimuth]),
                           chartY(r[HorizonProfile::Altitude])});
    }
    return markers;
}

// Whether a new point may go at (alt, az); the click label says why not.
bool pointMayGo(Context& ctx, int alt, int az) {
    if (alt < 0 || alt > 90 || az < 0 || az > kLastRow) {
        ctx.limitsEditor.lblClick.set("Outside boundaries");
        return false;
    }
    if (isSetPoint(ctx, az)) {
        ctx.limitsEditor.lblClick.set("Duplicate point");
        return false;
    }
    return true;
}

// Where a drag that ends at (x, y) of the window puts what it drags.
int lowBarLeft(Context& ctx, int x) { return std::max(300, x - ctx.limitsEditor.barGrabOffsetX); }
int highBarLeft(Context& ctx, int x) { return std::min(11100, x - ctx.limitsEditor.barGrabOffsetX); }
double barAzimuth(int left) { return (kHalfBar + left - 300) / 30.0; }
// A marker's altitude and azimuth; the end points keep theirs.
std::pair<int, int> markerDrop(int number, int x, int y) {
    const int alt = std::clamp(altitudeAt(y), 0, 90);
    const int az = number == 0 ? 0 : number == 1 ? 359 : azimuthAt(x);
    return {alt, az < 0 ? 0 : az > 359 ? kLastRow : az};
}

}  // namespace

bool limitsEditorOpened(Context& ctx) {
    LimitsEditorFields& f = ctx.limitsEditor;
    // A new window: its own captions and an empty drawing surface.
    f.lblStatus.set("Status");
    f.lblClick.set("Click: ");
    f.lines.set({});
    f.drag = LimitsEditorFields::Drag::None;
    f.inForceAtOpening = {ctx.limits.limitPoints, ctx.limits.azLowLimit, ctx.limits.azHighLimit};
    try {
        loadLimits(ctx);
        placeBars(ctx);
        f.markers.set(markersOfProfile(ctx));
        ctx.state.errorContext = "Drawing lines.";
    } catch (const AutomationError& error) {
        ctx.seams.modal.message(limitsFailureText(ctx.state.errorContext, error.number(), error.description()));
        limitsEditorClosed(ctx);
        return false;
    }
    drawLines(ctx);
    return true;
}

void limitsEditorClosed(Context& ctx) {
    auto& before = ctx.limitsEditor.inForceAtOpening;
    if (!before) return;
    ctx.limits.limitPoints = before->limitPoints;
    ctx.limits.azLowLimit = before->azLowLimit;
    ctx.limits.azHighLimit = before->azHighLimit;
    before.reset();
}

void drawLines(Context& ctx) {
    LimitsEditorFields& f = ctx.limitsEditor;
    const std::vector<ChartMarker>& markers = f.markers.get();
    std::vector<ChartLine> lines = f.lines.get();
    auto centre = [](const ChartMarker& m) {
        return std::pair{m.left + ChartMarker::kWidth / 2.0, m.top + ChartMarker::kHeight / 2.0};
    };
    try {
        for (int i = 0; i < 360; ++i) {
            ctx.state.errorContext = "Scanning limitPoints(), i=" + std::to_string(i);
            if (!isSetPoint(ctx, i)) continue;
            int j = i + 1;
            while (j < 360 && !isSetPoint(ctx, j)) ++j;
            if (j >= 360) continue;
            auto [x1, y1] = centre(markerOrRaise(markers, row(ctx, i)[HorizonProfile::Marker]));
            auto [x2, y2] = centre(markerOrRaise(markers, row(ctx, j)[HorizonProfile::Marker]));
            lines.push_back({x1, y1, x2, y2});
        }
        ctx.state.errorContext = "Completed call to drawLines()";
    } catch (const AutomationError& error) {
        ctx.seams.modal.message("Error drawing lines.\r\n" + std::to_string(error.number()) + ": " +
                                error.description());
    }
    f.lines.set(std::move(lines));
}

void eraseLines(Context& ctx) { ctx.limitsEditor.lines.set({}); }

bool makeMoveReal(Context& ctx, int number, int alt, int az) {
    LimitsEditorFields& f = ctx.limitsEditor;
    if (alt < 0 || alt > 90 || az < 0 || az > kLastRow) return false;
    // One point per azimuth: a row that holds another marker is not taken.
    if (isSetPoint(ctx, az) && row(ctx, az)[HorizonProfile::Marker] != number) {
        f.lblStatus.set("Illegal move.");
        return false;
    }
    if (int old = rowOfMarker(ctx, number); old >= 0) row(ctx, old) = HorizonProfile::initialRows()[old];
    row(ctx, az) = {number, alt, az};
    f.activeAz = az;
    changeMarker(ctx, number, [&](ChartMarker& m) {
        m.left = chartX(az) - f.grabOffsetX;
        m.top = chartY(alt) - f.grabOffsetY;
    });
    f.lblClick.set("Move to " + pair(alt, az));
    f.lblStatus.set("OK");
    return true;
}

void chartPressed(Context& ctx, MouseButton button, int x, int y) {
    const int az = azimuthAt(x);
    const int alt = altitudeAt(y);
    if (!pointMayGo(ctx, alt, az)) return;
    if (button == MouseButton::Left) {
        ctx.limitsEditor.lblClick.set("Click: " + pair(alt, az));
    } else if (button == MouseButton::Right) {
        newControlPoint(ctx, alt, az, x, y);
    }
}

void newControlPoint(Context& ctx, int alt, int az, int left, int top) {
    LimitsEditorFields& f = ctx.limitsEditor;
    std::vector<ChartMarker> markers = f.markers.get();
    // Numbers stay unique even when a stored profile left gaps.
    do ++f.markerCount;
    while (findMarker(markers, f.markerCount));
    markers.push_back({f.markerCount, std::to_string(f.markerCount), left, top});
    f.markers.set(std::move(markers));
    row(ctx, az) = {f.markerCount, alt, az};
    f.lblClick.set(pair(alt, az));
    eraseLines(ctx);
    drawLines(ctx);
}

bool addPointAt(Context& ctx, double azimuth, double altitude) {
    const int az = static_cast<int>(roundHalfEven(azimuth));
    const int alt = static_cast<int>(roundHalfEven(altitude));
    if (!pointMayGo(ctx, alt, az)) return false;
    newControlPoint(ctx, alt, az, chartX(az), chartY(alt));
    return true;
}

void showProfile(Context& ctx) {
    ctx.limitsEditor.markers.set(markersOfProfile(ctx));
    eraseLines(ctx);
    drawLines(ctx);
}

void markerPressed(Context& ctx, int number, int offsetX, int offsetY, bool shiftAlone) {
    LimitsEditorFields& f = ctx.limitsEditor;
    if (shiftAlone) {
        const int r = rowOfMarker(ctx, number);
        f.activePoint = number;
        f.activeAz = r < 0 ? kLastRow : r;
        f.lblStatus.set("Active point: " + std::to_string(number));
        return;
    }
    f.grabOffsetX = offsetX;
    f.grabOffsetY = offsetY;
    f.drag = LimitsEditorFields::Drag::Marker;
    f.draggedMarker = number;
}

void barPressed(Context& ctx, LimitBar bar, int offsetX) {
    LimitsEditorFields& f = ctx.limitsEditor;
    // A bar keeps the pointer where it took hold of it.
    f.barGrabOffsetX = offsetX;
    f.drag = bar == LimitBar::Low ? LimitsEditorFields::Drag::LowBar : LimitsEditorFields::Drag::HighBar;
}

void dragMoved(Context& ctx, int x, int y) {
    LimitsEditorFields& f = ctx.limitsEditor;
    switch (f.drag) {
        case LimitsEditorFields::Drag::None:
            return;
        case LimitsEditorFields::Drag::LowBar:
            f.lblStatus.set("Low limit at az " + formatNumber(barAzimuth(lowBarLeft(ctx, x))));
            return;
        case LimitsEditorFields::Drag::HighBar:
            f.lblStatus.set("High limit at az " + formatNumber(barAzimuth(highBarLeft(ctx, x))));
            return;
        case LimitsEditorFields::Drag::Marker: {
            const auto [alt, az] = markerDrop(f.draggedMarker, x, y);
            f.lblStatus.set("Drop at az " + std::to_string(az) + ", alt " + std::to_string(alt));
            return;
        }
    }
}

void dropped(Context& ctx, int x, int y) {
    LimitsEditorFields& f = ctx.limitsEditor;
    const LimitsEditorFields::Drag drag = f.drag;
    f.drag = LimitsEditorFields::Drag::None;
    switch (drag) {
        case LimitsEditorFields::Drag::None:
            return;
        case LimitsEditorFields::Drag::LowBar: {
            const int left = lowBarLeft(ctx, x);
            f.lowBarLeft.set(left);
            f.lowShadeWidth.set(kHalfBar + left - 300);
            ctx.limits.azLowLimit = barAzimuth(left);
            return;
        }
        case LimitsEditorFields::Drag::HighBar: {
            const int left = highBarLeft(ctx, x);
            f.highBarLeft.set(left);
            f.highShadeWidth.set(kHalfBar + (11100 - left));
            f.highShadeLeft.set(left + kHalfBar);
            ctx.limits.azHighLimit = barAzimuth(left);
            return;
        }
        case LimitsEditorFields::Drag::Marker: {
            const int number = f.draggedMarker;
            const auto [alt, az] = markerDrop(number, x, y);
            eraseLines(ctx);
            makeMoveReal(ctx, number, alt, az);
            drawLines(ctx);
            return;
        }
    }
}

void keypadPressed(Context& ctx, KeypadKey key, bool shiftAlone) {
    LimitsEditorFields& f = ctx.limitsEditor;
    const int number = f.activePoint;
    if (number < 0 || number > 359) return;
    const ChartMarker* marker = findMarker(f.markers.get(), number);
    if (!marker) return;
    const bool endPoint = number == 0 || number == 1;
    if (shiftAlone && endPoint) return;
    const int left = marker->left, top = marker->top;
    // The active marker's own row: a move of another marker since it was
    // chosen must not send this one there.
    const int r = rowOfMarker(ctx, number);
    if (r >= 0) {
        const int alt = row(ctx, r)[HorizonProfile::Altitude];
        const int az = row(ctx, r)[HorizonProfile::Azimuth];
        if (key == KeypadKey::Minus && !shiftAlone && top <= 4700) makeMoveReal(ctx, number, alt - 1, az);
        if (key == KeypadKey::Minus && shiftAlone && az > 0) makeMoveReal(ctx, number, alt, az - 1);
        if (key == KeypadKey::Plus && !shiftAlone && top > 301) makeMoveReal(ctx, number, alt + 1, az);
        if (key == KeypadKey::Plus && shiftAlone && left <= 11000) makeMoveReal(ctx, number, alt, az + 1);
    }
    eraseLines(ctx);
    drawLines(ctx);
}

void resetLimits(Context& ctx) {
    LimitsEditorFields& f = ctx.limitsEditor;
    auto& rows = ctx.limits.limitPoints;
    for (int r = 0; r < 360; ++r) rows[static_cast<std::size_t>(r)] = {-1, -1, -1};
    rows[0] = {0, 0, 0};
    rows[359] = {1, 0, 359};
    // A point at 360 is a control point like the others.
    rows[kLastRow] = HorizonProfile::initialRows()[kLastRow];
    std::vector<ChartMarker> markers;
    for (ChartMarker m : f.markers.get()) {
        if (m.number != 0 && m.number != 1) continue;
        m.top = 4800 - ChartMarker::kHeight / 2;
        markers.push_back(m);
    }
    f.markers.set(std::move(markers));
    f.markerCount = 1;
    loadMeridianClearance(ctx);
    eraseLines(ctx);
    drawLines(ctx);
}

void clearClicked(Context& ctx) { resetLimits(ctx); }

void limitsDoneClicked(Context& ctx) {
    // Only a profile that setLimits filled and stored stays in force.
    if (setLimits(ctx)) ctx.limitsEditor.inForceAtOpening.reset();
    ctx.seams.windows.close(WindowId::Limits);
}

void limitsCancelClicked(Context& ctx) { ctx.seams.windows.close(WindowId::Limits); }

}  // namespace vantrel
