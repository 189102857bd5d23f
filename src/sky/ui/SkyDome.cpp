#include "sky/ui/SkyDome.h"

#include "platform/DomeProjection.h"

#include <QFontMetrics>
#include <QString>
#include <algorithm>

namespace vantrel {

QPointF Dome::at(double azimuth, double altitude) const {
    const DiskPosition p = project(azimuth, altitude);
    return centre + QPointF(p.x * radius, p.y * radius);
}

Dome domeIn(const QRectF& area) {
    return {area.center(), std::max(10.0, std::min(area.width(), area.height()) / 2.0 - kSkyLabelMargin)};
}

void drawSkyDisk(QPainter& p, const Dome& dome) {
    p.setPen(Qt::NoPen);
    p.setBrush(kSkyFill);
    p.drawEllipse(dome.rim());
}

void drawSkyGrid(QPainter& p, const Dome& dome) {
    p.setPen(QPen(kSkyGrid, 1));
    p.setBrush(Qt::NoBrush);
    for (int alt = 15; alt < 90; alt += 15) {
        const double r = dome.radius * (90 - alt) / 90.0;
        p.drawEllipse(dome.centre, r, r);
    }
    for (int az = 0; az < 360; az += 30) p.drawLine(dome.centre, dome.at(az, 0));
    p.setPen(QPen(kSkyGrid.lighter(140), 2));
    p.drawEllipse(dome.rim());

    p.setPen(kSkyText);
    const QFontMetrics metrics = p.fontMetrics();
    for (int az = 0; az < 360; az += 30) {
        const QString text = az == 0 ? "N" : az == 90 ? "E" : az == 180 ? "S" : az == 270 ? "W" : QString::number(az);
        const DiskPosition unit = project(az, 0);
        const QPointF place = dome.centre + QPointF(unit.x, unit.y) * (dome.radius + kSkyLabelMargin / 2.0);
        const QRectF box(place.x() - 20, place.y() - metrics.height() / 2.0, 40, metrics.height());
        p.drawText(box, Qt::AlignCenter, text);
    }
    for (int alt = 15; alt < 90; alt += 15) {
        const QPointF place = dome.at(0, alt) + QPointF(3, -2);
        p.drawText(place, QString::number(alt) + QChar(0x00B0));
    }
}

}  // namespace vantrel
