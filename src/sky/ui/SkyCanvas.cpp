#include "sky/ui/SkyCanvas.h"

#include "sky/SkyPicture.h"
#include "state/Context.h"

#include <QPainter>
#include <QPainterPath>
#include <algorithm>
#include <cmath>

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

namespace {

// Where the dome and the legend go inside `area`.
struct Layout {
    Dome dome;
    QRect legend;
    double pointSize = 0;
};

Layout layoutOf(const QRect& area) {
    Layout l;
    l.legend = QRect(area.left(), area.bottom() - kLegendRows * kLegendRowHeight - 4, area.width(),
                     kLegendRows * kLegendRowHeight);
    const QRect sky(area.left(), area.top(), area.width(), l.legend.top() - area.top());
    l.dome.centre = QRectF(sky).center();
    l.dome.radius = std::max(10.0, std::min(sky.width(), sky.height()) / 2.0 - kLabelMargin);
    l.pointSize = std::clamp(l.dome.radius / 80.0, 2.5, 6.0);
    return l;
}

}  // namespace

const QPixmap& SkyCanvas::background(const QRect& area) const {
    auto outline = horizonOutline(ctx_.limits);
    auto sectors = excludedAzimuths(ctx_.limits);
    if (background_.size() == area.size() && outline == backgroundOutline_ && sectors == backgroundSectors_)
        return background_;
    backgroundOutline_ = std::move(outline);
    backgroundSectors_ = std::move(sectors);
    background_ = QPixmap(area.size());
    const QRect local(QPoint(0, 0), area.size());
    const Layout l = layoutOf(local);
    QPainter p(&background_);
    p.fillRect(local, kBackground);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(Qt::NoPen);
    p.setBrush(kSky);
    p.drawEllipse(l.dome.rim());
    drawLimits(p, l.dome, ctx_.limits);
    drawGrid(p, l.dome);
    drawLegend(p, l.legend, 4.5);
    return background_;
}

const QPixmap& SkyCanvas::sprite(PointState state, double size) const {
    if (size != spriteSize_) {
        spriteSize_ = size;
        const int side = static_cast<int>(std::ceil(2 * size + 3));
        for (PointState each : kAllPointStates) {
            QPixmap& picture = sprites_[static_cast<std::size_t>(each)];
            picture = QPixmap(side, side);
            picture.fill(Qt::transparent);
            QPainter p(&picture);
            p.setRenderHint(QPainter::Antialiasing);
            p.setPen(QPen(QColor(0, 0, 0, 170), 1));
            p.setBrush(qColour(stateColour(each)));
            p.drawEllipse(QPointF(side / 2.0, side / 2.0), size, size);
        }
    }
    return sprites_[static_cast<std::size_t>(state)];
}

void SkyCanvas::render(QPainter& p, const QRect& area) const {
    const Layout l = layoutOf(area);
    p.drawPixmap(area.topLeft(), background(area));
    p.setRenderHint(QPainter::Antialiasing);

    const std::vector<SkyPoint> points = skyPoints(ctx_);
    const SkyPoint* inProgress = nullptr;
    for (const SkyPoint& point : points) {
        const QPixmap& picture = sprite(point.state, l.pointSize);
        p.drawPixmap(l.dome.at(point.azimuth, point.altitude) - QPointF(picture.width(), picture.height()) / 2.0,
                     picture);
        if (point.inProgress) inProgress = &point;
    }
    if (inProgress) {
        const double ring = l.pointSize * 2.4;
        p.setBrush(Qt::NoBrush);
        p.setPen(QPen(qColour(kInProgressColour), 2.5));
        p.drawEllipse(l.dome.at(inProgress->azimuth, inProgress->altitude), ring, ring);
    }
    if (devices_.domeAz) drawDome(p, l.dome.rim(), *devices_.domeAz);
    if (devices_.mount) drawMount(p, l.dome.at(devices_.mount->az, devices_.mount->alt), l.pointSize * 1.8);
}

}  // namespace vantrel
