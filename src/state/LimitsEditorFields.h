#pragma once
// The horizon limits editor's state: what its window shows (in twips) and
// the editing state kept between openings.
#include "platform/Observable.h"
#include "state/HorizonProfile.h"

#include <optional>
#include <string>
#include <vector>

namespace vantrel {

// A point marker: marker 0 and 1 are the end points "S" and "E", the others
// control points labelled with their count.
struct ChartMarker {
    static constexpr int kWidth = 255;
    static constexpr int kHeight = 195;
    int number = 0;
    std::string text;
    int left = 0;
    int top = 0;
    bool operator==(const ChartMarker&) const = default;
};

// A red line drawn on the chart's drawing surface, between marker centres.
struct ChartLine {
    double x1 = 0, y1 = 0, x2 = 0, y2 = 0;
    bool operator==(const ChartLine&) const = default;
};

struct LimitsEditorFields {
    static constexpr int kBarWidth = 90;

    TextField lblStatus{"Status"};
    TextField lblClick{"Click: "};
    // End points first, then control points in the order made.
    Observable<std::vector<ChartMarker>> markers;
    // The drawing surface: lines stay until erased.
    Observable<std::vector<ChartLine>> lines;
    // The limit bars' left edges and their shading (here for limits 1 and
    // 359; opening places them).
    IntField lowBarLeft{285};
    IntField lowShadeWidth{30};
    IntField highBarLeft{11025};
    IntField highShadeLeft{11070};
    IntField highShadeWidth{120};

    // Kept between openings.
    int markerCount = 1;
    int activePoint = 0;
    int activeAz = 0;
    int grabOffsetX = 0;
    int grabOffsetY = 0;

    // The profile in force when the editor opened, put back when it is left
    // without Done: the rows being edited are neither filled nor stored, and
    // a run must never slew by them. Empty while the editor is closed.
    struct ProfileInForce {
        decltype(HorizonProfile::limitPoints) limitPoints;
        double azLowLimit = 0;
        double azHighLimit = 0;
    };
    std::optional<ProfileInForce> inForceAtOpening;

    // The drag in progress.
    enum class Drag { None, Marker, LowBar, HighBar };
    Drag drag = Drag::None;
    int draggedMarker = -1;
    int barGrabOffsetX = 0;

    LimitsEditorFields() = default;
    LimitsEditorFields(const LimitsEditorFields&) = delete;
    LimitsEditorFields& operator=(const LimitsEditorFields&) = delete;
};

}  // namespace vantrel
