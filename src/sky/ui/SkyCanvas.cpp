#include "sky/ui/SkyCanvas.h"

#include "sky/SkyPicture.h"
#include "sky/ui/SkyDome.h"
#include "state/Context.h"

#include <QPainter>
#include <QPainterPath>
#include <algorithm>
#include <cmath>

namespace vantrel {

namespace {

const QColor kGround(92, 72, 50, 220);
const QColor kOutsideLimits(150, 150, 150, 110);
const QColor kMount(255, 255, 255);
const QColor kDome(60, 210, 210);
constexpr int kLegendRowHeight = 17;
constexpr int kLegendRows = 3;

QColor qColour(Rgb rgb) { return QColor(rgb.r, rgb.g, rgb.b); }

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
        p.fillPath(sector, QBrush(kSkyText, Qt::BDiagPattern));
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
        p.setPen(kSkyText);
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
    l.dome = domeIn(QRectF(sky));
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
    p.fillRect(local, kSkyBackground);
    p.setRenderHint(QPainter::Antialiasing);
    drawSkyDisk(p, l.dome);
    drawLimits(p, l.dome, ctx_.limits);
    drawSkyGrid(p, l.dome);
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
