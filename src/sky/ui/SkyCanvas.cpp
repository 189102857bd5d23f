#include "sky/ui/SkyCanvas.h"

#include "platform/ui/LegendGrid.h"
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
// Above the legend, the least room the dome is given.
constexpr int kLeastSkyHeight = 200;
constexpr int kLeastWidth = 260;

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

QStringList legendTexts() {
    QStringList texts;
    for (PointState state : kAllPointStates)
        texts << QString::fromUtf8(stateLabel(state).data(), static_cast<int>(stateLabel(state).size()));
    return texts << "in progress"
                 << "mount"
                 << "dome";
}

void drawLegend(QPainter& p, const LegendGrid& grid, QPointF origin, double size) {
    const QStringList texts = legendTexts();
    int entry = 0;
    auto place = [&](auto drawSymbol) {
        drawSymbol(grid.markAt(entry, origin));
        p.setPen(kSkyText);
        p.drawText(grid.textRect(entry, origin), Qt::AlignVCenter | Qt::AlignLeft, texts[entry]);
        ++entry;
    };
    for (PointState state : kAllPointStates) {
        place([&](QPointF at) {
            p.setPen(QPen(QColor(0, 0, 0, 170), 1));
            p.setBrush(qColour(stateColour(state)));
            p.drawEllipse(at, size, size);
        });
    }
    place([&](QPointF at) {
        p.setBrush(Qt::NoBrush);
        p.setPen(QPen(qColour(kInProgressColour), 2.5));
        p.drawEllipse(at, 6.0, 6.0);
    });
    place([&](QPointF at) { drawMount(p, at, 4.5); });
    place([&](QPointF at) {
        p.setPen(QPen(kDome, 6, Qt::SolidLine, Qt::FlatCap));
        p.drawLine(at - QPointF(6, 0), at + QPointF(6, 0));
    });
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

// Where the dome and the legend go inside `area`.
struct SkyCanvas::Layout {
    Dome dome;
    LegendGrid legend;
    QPointF legendOrigin;
    double pointSize = 0;
};

SkyCanvas::Layout SkyCanvas::layoutOf(const QRect& area) const {
    LegendGrid legend(QFontMetricsF(font()), legendTexts(), area.width());
    const QPointF origin(area.left(), area.top() + area.height() - legend.height());
    const Dome dome = domeIn(QRectF(area.left(), area.top(), area.width(), origin.y() - area.top()));
    return {dome, legend, origin, std::clamp(dome.radius / 80.0, 2.5, 6.0)};
}

// Wide enough for two columns of the legend: one column of nine rows made the
// view too tall for a small screen at scale 2.
QSize SkyCanvas::minimumSizeHint() const {
    const QFontMetricsF metrics(font());
    const int width =
        std::max(kLeastWidth, static_cast<int>(std::ceil(LegendGrid(metrics, legendTexts(), 0).widthOf(2))));
    const LegendGrid legend(metrics, legendTexts(), width);
    return {width, kLeastSkyHeight + static_cast<int>(std::ceil(legend.height()))};
}

std::vector<std::pair<QString, QRectF>> SkyCanvas::legendEntries() const {
    const Layout l = layoutOf(rect());
    const QStringList texts = legendTexts();
    std::vector<std::pair<QString, QRectF>> entries;
    for (int i = 0; i < texts.size(); ++i) entries.emplace_back(texts[i], l.legend.textRect(i, l.legendOrigin));
    return entries;
}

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
    p.setFont(font());
    p.fillRect(local, kSkyBackground);
    p.setRenderHint(QPainter::Antialiasing);
    drawSkyDisk(p, l.dome);
    drawLimits(p, l.dome, ctx_.limits);
    drawSkyGrid(p, l.dome);
    drawLegend(p, l.legend, l.legendOrigin, 4.5);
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
