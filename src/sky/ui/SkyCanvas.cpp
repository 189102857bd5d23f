#include "sky/ui/SkyCanvas.h"

#include "config/Context.h"
#include "sky/SkyPicture.h"

#include <QPainter>
#include <QPainterPath>
#include <algorithm>

namespace vantrel {

namespace {

const QColor kBackground(16, 22, 34);
const QColor kSky(14, 34, 62);
const QColor kGrid(70, 100, 140);
const QColor kText(200, 210, 225);
const QColor kGround(92, 72, 50, 220);
const QColor kOutsideLimits(150, 150, 150, 110);
const QColor kMount(255, 255, 255);
const QColor kDome(60, 210, 210);
constexpr int kLabelMargin = 24;
constexpr int kLegendRowHeight = 17;
constexpr int kLegendRows = 3;

QColor qColour(Rgb rgb) { return QColor(rgb.r, rgb.g, rgb.b); }

// Where the dome is drawn inside `area`.
struct Dome {
    QPointF centre;
    double radius = 0;
    QPointF at(double azimuth, double altitude) const {
        const DiskPosition p = project(azimuth, altitude);
        return centre + QPointF(p.x * radius, p.y * radius);
    }
    QRectF rim() const { return {centre.x() - radius, centre.y() - radius, 2 * radius, 2 * radius}; }
    // Qt's angles run anticlockwise from three o'clock; azimuth runs from
    // twelve o'clock towards the left.
    static double qtAngle(double azimuth) { return 90.0 + azimuth; }
};

void drawLimits(QPainter& p, const Dome& dome, const HorizonProfile& limits) {
    QPainterPath ground;
    ground.setFillRule(Qt::OddEvenFill);
    ground.addEllipse(dome.rim());
    QPolygonF outline;
    for (const auto& [az, alt] : horizonOutline(limits)) outline << dome.at(az, alt);
    ground.addPolygon(outline);
    p.fillPath(ground, kGround);

    for (const auto& [from, to] : excludedAzimuths(limits)) {
        QPainterPath sector;
        sector.moveTo(dome.centre);
        sector.arcTo(dome.rim(), Dome::qtAngle(from), to - from);
        sector.closeSubpath();
        p.fillPath(sector, kOutsideLimits);
        p.fillPath(sector, QBrush(kText, Qt::BDiagPattern));
    }
}

void drawGrid(QPainter& p, const Dome& dome) {
    p.setPen(QPen(kGrid, 1));
    p.setBrush(Qt::NoBrush);
    for (int alt = 15; alt < 90; alt += 15) {
        const double r = dome.radius * (90 - alt) / 90.0;
        p.drawEllipse(dome.centre, r, r);
    }
    for (int az = 0; az < 360; az += 30) p.drawLine(dome.centre, dome.at(az, 0));
    p.setPen(QPen(kGrid.lighter(140), 2));
    p.drawEllipse(dome.rim());

    p.setPen(kText);
    const QFontMetrics metrics = p.fontMetrics();
    for (int az = 0; az < 360; az += 30) {
        const QString text = az == 0 ? "N" : az == 90 ? "E" : az == 180 ? "S" : az == 270 ? "W" : QString::number(az);
        const DiskPosition unit = project(az, 0);
        const QPointF place = dome.centre + QPointF(unit.x, unit.y) * (dome.radius + kLabelMargin / 2.0);
        const QRectF box(place.x() - 20, place.y() - metrics.height() / 2.0, 40, metrics.height());
        p.drawText(box, Qt::AlignCenter, text);
    }
    for (int alt = 15; alt < 90; alt += 15) {
        const QPointF place = dome.at(0, alt) + QPointF(3, -2);
        p.drawText(place, QString::number(alt) + QChar(0x00B0));
    }
}

void drawPoints(QPainter& p, const Dome& dome, const std::vector<SkyPoint>& points, double size) {
    p.setPen(QPen(QColor(0, 0, 0, 170), 1));
    const SkyPoint* inProgress = nullptr;
    for (const SkyPoint& point : points) {
        p.setBrush(qColour(stateColour(point.state)));
        p.drawEllipse(dome.at(point.azimuth, point.altitude), size, size);
        if (point.inProgress) inProgress = &point;
    }
    if (inProgress) {
        p.setBrush(Qt::NoBrush);
        p.setPen(QPen(qColour(kInProgressColour), 2.5));
        p.drawEllipse(dome.at(inProgress->azimuth, inProgress->altitude), size * 2.4, size * 2.4);
    }
}

void drawMount(QPainter& p, const QPointF& at, double size) {
    p.setBrush(Qt::NoBrush);
    p.setPen(QPen(kMount, 1.8));
    p.drawEllipse(at, size, size);
    p.drawLine(at - QPointF(size * 1.6, 0), at + QPointF(size * 1.6, 0));
    p.drawLine(at - QPointF(0, size * 1.6), at + QPointF(0, size * 1.6));
}

void drawDome(QPainter& p, const QRectF& rim, double azimuth) {
    constexpr double kHalfSlit = 9;
    p.setBrush(Qt::NoBrush);
    p.setPen(QPen(kDome, 6, Qt::SolidLine, Qt::FlatCap));
    p.drawArc(rim, qRound(Dome::qtAngle(azimuth - kHalfSlit) * 16), qRound(2 * kHalfSlit * 16));
}

void drawLegend(QPainter& p, const QRect& area, double size) {
    const int columns = 3;
    const int width = area.width() / columns;
    int entry = 0;
    auto place = [&](auto drawSymbol, const QString& text) {
        const QPointF symbol(area.left() + (entry % columns) * width + 14,
                             area.top() + (entry / columns) * kLegendRowHeight + kLegendRowHeight / 2.0);
        drawSymbol(symbol);
        p.setPen(kText);
        p.drawText(QRectF(symbol.x() + 14, symbol.y() - kLegendRowHeight / 2.0, width - 30, kLegendRowHeight),
                   Qt::AlignVCenter | Qt::AlignLeft, text);
        ++entry;
    };
    for (PointState state : kAllPointStates) {
        place([&](QPointF at) {
            p.setPen(QPen(QColor(0, 0, 0, 170), 1));
            p.setBrush(qColour(stateColour(state)));
            p.drawEllipse(at, size, size);
        }, QString::fromUtf8(stateLabel(state).data(), static_cast<int>(stateLabel(state).size())));
    }
    place([&](QPointF at) {
        p.setBrush(Qt::NoBrush);
        p.setPen(QPen(qColour(kInProgressColour), 2.5));
        p.drawEllipse(at, 6.0, 6.0);
    }, "in progress");
    place([&](QPointF at) { drawMount(p, at, 4.5); }, "mount");
    place([&](QPointF at) {
        p.setPen(QPen(kDome, 6, Qt::SolidLine, Qt::FlatCap));
        p.drawLine(at - QPointF(6, 0), at + QPointF(6, 0));
    }, "dome");
}

}  // namespace

SkyCanvas::SkyCanvas(const Context& ctx, QWidget* parent) : QWidget(parent), ctx_(ctx) {
    setObjectName("skyCanvas");
    setAttribute(Qt::WA_OpaquePaintEvent);
}

void SkyCanvas::setDevicePositions(const DevicePositions& positions) {
    auto same = [](const DevicePositions& a, const DevicePositions& b) {
        const bool mountSame = a.mount.has_value() == b.mount.has_value() &&
                               (!a.mount || (a.mount->az == b.mount->az && a.mount->alt == b.mount->alt));
        return mountSame && a.domeAz == b.domeAz;
    };
    if (same(positions, devices_)) return;
    devices_ = positions;
    update();
}

QImage SkyCanvas::picture() const {
    QImage image(size(), QImage::Format_RGB32);
    QPainter painter(&image);
    render(painter, image.rect());
    return image;
}

void SkyCanvas::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    render(painter, rect());
}

void SkyCanvas::render(QPainter& p, const QRect& area) const {
    p.fillRect(area, kBackground);
    p.setRenderHint(QPainter::Antialiasing);
    const QRect legend(area.left(), area.bottom() - kLegendRows * kLegendRowHeight - 4, area.width(),
                       kLegendRows * kLegendRowHeight);
    const QRect sky(area.left(), area.top(), area.width(), legend.top() - area.top());
    Dome dome;
    dome.centre = QRectF(sky).center();
    dome.radius = std::max(10.0, std::min(sky.width(), sky.height()) / 2.0 - kLabelMargin);
    const double pointSize = std::clamp(dome.radius / 80.0, 2.5, 6.0);

    p.setPen(Qt::NoPen);
    p.setBrush(kSky);
    p.drawEllipse(dome.rim());
    drawLimits(p, dome, ctx_.limits);
    drawGrid(p, dome);
    drawPoints(p, dome, skyPoints(ctx_), pointSize);
    if (devices_.domeAz) drawDome(p, dome.rim(), *devices_.domeAz);
    if (devices_.mount) drawMount(p, dome.at(devices_.mount->az, devices_.mount->alt), pointSize * 1.8);
    drawLegend(p, legend, 4.5);
}

}  // namespace vantrel
