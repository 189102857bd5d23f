#pragma once
// The polar sky as the sky view paints it, for every picture drawn on it:
// where a place falls inside a widget, the empty dome with its grid and
// labels, and the colours.
#include <QColor>
#include <QPainter>
#include <QPointF>
#include <QRectF>

namespace vantrel {

inline const QColor kSkyBackground(16, 22, 34);
inline const QColor kSkyFill(14, 34, 62);
inline const QColor kSkyGrid(70, 100, 140);
inline const QColor kSkyText(200, 210, 225);
// Room outside the rim for the azimuth labels.
inline constexpr int kSkyLabelMargin = 24;

// Where the dome is drawn.
struct Dome {
    QPointF centre;
    double radius = 0;
    QPointF at(double azimuth, double altitude) const;
    QRectF rim() const { return {centre.x() - radius, centre.y() - radius, 2 * radius, 2 * radius}; }
    // Qt's angles run anticlockwise from three o'clock; azimuth runs from
    // twelve o'clock towards the left.
    static double qtAngle(double azimuth) { return 90.0 + azimuth; }
};

// The largest dome that fits `area` with its labels.
Dome domeIn(const QRectF& area);

// The sky's disk, then the altitude circles, the azimuth spokes and their labels.
void drawSkyDisk(QPainter& p, const Dome& dome);
void drawSkyGrid(QPainter& p, const Dome& dome);

}  // namespace vantrel
