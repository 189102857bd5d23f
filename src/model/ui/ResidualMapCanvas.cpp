#include "model/ui/ResidualMapCanvas.h"

#include "model/ModelView.h"
#include "platform/NumberText.h"
#include "platform/ui/LegendGrid.h"
#include "sky/ui/SkyDome.h"

#include <QMouseEvent>
#include <QPainter>
#include <algorithm>
#include <cmath>
#include <functional>

namespace vantrel {

namespace {

const QColor kFitted(120, 200, 255);
const QColor kLeftOut(150, 160, 175);
const QColor kOutlier(235, 50, 50);
const QColor kGross(255, 140, 0);
const QColor kSuggested(255, 215, 0);
const QColor kChecked(235, 80, 200);
constexpr double kCrossHalf = 5;
constexpr double kDiamondHalf = 5;
// Above the legend, the least room the dome is given.
constexpr int kLeastMapHeight = 200;
constexpr int kLeastWidth = 170;
constexpr double kPointRadius = 3.5;
// The scale bar, and so the largest arrow, is this part of the dome's radius.
constexpr double kBarPart = 0.2;

// The legend's words: the points' always, then the suggested points' and the
// check's, shown only while there are some; room is kept for all of them.
enum LegendEntry { kFittedEntry, kLeftOutEntry, kOutlierEntry, kGrossEntry, kSuggestedEntry, kCheckEntry };
const QStringList kLegendTexts = {"fitted",    "left out",      "outlier", "left out by the fit",
                                  "suggested", "pointing check"};

// Positions are in units of the dome's radius from its centre, so x = 0.5 lies halfway to the
// right rim. Nothing is flipped: a positive y is painted downwards.
QPointF onDome(const Dome& dome, DiskPosition p) { return dome.centre + QPointF(p.x, p.y) * dome.radius; }

// Colour and fill are chosen separately: an excluded outlier keeps the outlier colour here, while
// hollow still draws it unfilled.
QColor colourOf(const ResidualArrow& a) {
    return a.leftOutAutomatically ? kGross : a.outlier ? kOutlier : a.excluded ? kLeftOut : kFitted;
}
bool hollow(const ResidualArrow& a) { return a.excluded || a.leftOutAutomatically; }

void drawPoint(QPainter& p, QPointF at, const QColor& colour, bool hollow) {
    p.setPen(QPen(colour, 1.5));
    p.setBrush(hollow ? QBrush(Qt::NoBrush) : QBrush(colour));
    p.drawEllipse(at, kPointRadius, kPointRadius);
}

void drawArrow(QPainter& p, QPointF from, QPointF to, const QColor& colour) {
    p.setPen(QPen(colour, 1.4));
    p.drawLine(from, to);
    const QPointF along = to - from;
    const double length = std::hypot(along.x(), along.y());
    // Too short for a readable head; this also keeps a zero-length arrow from being divided by its
    // length below.
    if (length < 4) return;
    const QPointF unit = along / length;
    const QPointF across(-unit.y(), unit.x());
    // The head takes half of a short arrow and at most 6 pixels: 8 pixels of shaft get a head of
    // 4, and from 12 on it stays at 6. Each barb reaches half that far to the side.
    const double head = std::min(6.0, length / 2);
    p.drawLine(to, to - unit * head + across * head * 0.5);
    p.drawLine(to, to - unit * head - across * head * 0.5);
}

void drawCross(QPainter& p, QPointF at) {
    p.setPen(QPen(kSuggested, 2));
    p.drawLine(at - QPointF(kCrossHalf, kCrossHalf), at + QPointF(kCrossHalf, kCrossHalf));
    p.drawLine(at - QPointF(kCrossHalf, -kCrossHalf), at + QPointF(kCrossHalf, -kCrossHalf));
}

void drawDiamond(QPainter& p, QPointF at) {
    p.setPen(QPen(kChecked.darker(160), 1));
    p.setBrush(kChecked);
    const QPointF corners[] = {at + QPointF(0, -kDiamondHalf), at + QPointF(kDiamondHalf, 0),
                               at + QPointF(0, kDiamondHalf), at + QPointF(-kDiamondHalf, 0)};
    p.drawPolygon(corners, 4);
}

QString arcsecText(double arcsec) { return QString::fromStdString(formatNumber(arcsec)) + QChar(0x2033); }

}  // namespace

LegendGrid ResidualMapCanvas::legend(const QRect& area) const {
    return LegendGrid(QFontMetricsF(font()), kLegendTexts, area.width());
}

QPointF ResidualMapCanvas::legendOrigin(const QRect& area) const {
    return {double(area.left()), area.top() + area.height() - legend(area).height()};
}

Dome ResidualMapCanvas::domeOf(const QRect& area) const {
    return domeIn(QRectF(area.left(), area.top(), area.width(), legendOrigin(area).y() - area.top()));
}

QSize ResidualMapCanvas::minimumSizeHint() const {
    return {kLeastWidth, kLeastMapHeight + static_cast<int>(std::ceil(legend(QRect(0, 0, kLeastWidth, 1)).height()))};
}

std::vector<std::pair<QString, QRectF>> ResidualMapCanvas::legendEntries() const {
    const LegendGrid grid = legend(rect());
    const QPointF origin = legendOrigin(rect());
    std::vector<std::pair<QString, QRectF>> entries;
    for (int i = 0; i < kLegendTexts.size(); ++i) {
        const bool shown = (i != kSuggestedEntry || !suggestions_.empty()) && (i != kCheckEntry || !checks_.empty());
        if (shown) entries.emplace_back(kLegendTexts[i], grid.textRect(i, origin));
    }
    return entries;
}

ResidualMapCanvas::ResidualMapCanvas(QWidget* parent) : QWidget(parent) {
    setObjectName("residualMap");
    // Qt no longer clears the widget before painting, so render must cover every pixel; the
    // background pixmap does that.
    setAttribute(Qt::WA_OpaquePaintEvent);
}

void ResidualMapCanvas::setArrows(std::vector<ResidualArrow> arrows) {
    arrows_ = std::move(arrows);
    // Taken from the member, since the parameter has just been moved from. It must be renewed with
    // the arrows or they would be drawn to the old scale.
    barArcsec_ = scaleBarArcsec(arrows_);
    update();
}

void ResidualMapCanvas::setSuggestions(std::vector<DiskPosition> places) {
    suggestions_ = std::move(places);
    update();
}

// Worked out from the present size at each call, so the result no longer holds once the canvas is
// resized.
std::vector<QPointF> ResidualMapCanvas::suggestionPixels() const {
    const Dome dome = domeOf(rect());
    std::vector<QPointF> pixels;
    pixels.reserve(suggestions_.size());
    for (const DiskPosition& place : suggestions_) pixels.push_back(onDome(dome, place));
    return pixels;
}

void ResidualMapCanvas::setCheckMarks(std::vector<CheckMark> marks) {
    checks_ = std::move(marks);
    update();
}

std::vector<QPointF> ResidualMapCanvas::checkPixels() const {
    const Dome dome = domeOf(rect());
    std::vector<QPointF> pixels;
    pixels.reserve(checks_.size());
    for (const CheckMark& mark : checks_) pixels.push_back(onDome(dome, mark.at));
    return pixels;
}

std::optional<QPointF> ResidualMapCanvas::pixelOf(std::size_t sample) const {
    const Dome dome = domeOf(rect());
    for (const ResidualArrow& a : arrows_)
        if (a.sample == sample) return onDome(dome, a.from);
    return std::nullopt;
}

QImage ResidualMapCanvas::picture() const {
    // A new QImage has undefined contents; the background drawn by render fills all of it.
    QImage image(size(), QImage::Format_RGB32);
    QPainter painter(&image);
    render(painter, image.rect());
    return image;
}

void ResidualMapCanvas::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    render(painter, rect());
}

void ResidualMapCanvas::mousePressEvent(QMouseEvent* event) {
    if (event->button() != Qt::LeftButton) return;
    const Dome dome = domeOf(rect());
    std::vector<model::ScreenPoint> points;
    points.reserve(arrows_.size());
    // The targets are the arrows' starting points, not their tips, and left-out points are among
    // them so that they can be picked again. The list runs parallel to arrows_, which lets the
    // index found be used directly. Suggestions and check marks cannot be picked.
    for (const ResidualArrow& a : arrows_) {
        const QPointF at = onDome(dome, a.from);
        points.push_back({at.x(), at.y()});
    }
    const QPointF click = event->position();
    if (auto nearest = model::nearestPoint(points, {click.x(), click.y()}, model::kPickPixels))
        emit pointPicked(arrows_[*nearest].sample);
}

const QPixmap& ResidualMapCanvas::background(const QRect& area) const {
    if (background_.size() == area.size()) return background_;
    background_ = QPixmap(area.size());
    const QRect local(QPoint(0, 0), area.size());
    const Dome dome = domeOf(local);
    QPainter p(&background_);
    p.setFont(font());
    p.fillRect(local, kSkyBackground);
    p.setRenderHint(QPainter::Antialiasing);
    drawSkyDisk(p, dome);
    drawSkyGrid(p, dome);

    // The legend: what the points mean.
    const LegendGrid grid = legend(local);
    const QPointF origin = legendOrigin(local);
    auto entry = [&](LegendEntry i, const QColor& colour, bool hollow) {
        drawPoint(p, grid.markAt(i, origin), colour, hollow);
        p.setPen(kSkyText);
        p.drawText(grid.textRect(i, origin), Qt::AlignVCenter | Qt::AlignLeft, kLegendTexts[i]);
    };
    entry(kFittedEntry, kFitted, false);
    entry(kLeftOutEntry, kLeftOut, true);
    entry(kOutlierEntry, kOutlier, false);
    entry(kGrossEntry, kGross, true);
    return background_;
}

void ResidualMapCanvas::render(QPainter& p, const QRect& area) const {
    const Dome dome = domeOf(area);
    p.drawPixmap(area.topLeft(), background(area));
    p.setRenderHint(QPainter::Antialiasing);

    const double pixelsPerArcsec = dome.radius * kBarPart / barArcsec_;
    // Points left out first, so that the fit's own lie on top.
    for (bool excludedPass : {true, false}) {
        for (const ResidualArrow& a : arrows_) {
            if (hollow(a) != excludedPass) continue;
            const QPointF from = onDome(dome, a.from);
            const QPointF to = from + QPointF(a.direction.x, a.direction.y) * (a.arcsec * pixelsPerArcsec);
            const QColor colour = colourOf(a);
            drawArrow(p, from, to, colour);
            drawPoint(p, from, colour, hollow(a));
        }
    }

    for (const CheckMark& mark : checks_) {
        const QPointF at = onDome(dome, mark.at);
        drawDiamond(p, at);
        p.setPen(kChecked);
        p.drawText(at + QPointF(kDiamondHalf + 3, p.fontMetrics().ascent() / 2.0 - 1),
                   QString::number(mark.errorArcsec, 'f', 1) + QChar(0x2033));
    }
    for (const DiskPosition& place : suggestions_) drawCross(p, onDome(dome, place));

    // Their legend entries only while there is something they name.
    const LegendGrid grid = legend(area);
    const QPointF origin = legendOrigin(area);
    p.setFont(font());
    auto entry = [&](LegendEntry i, const std::function<void(QPointF)>& mark) {
        mark(grid.markAt(i, origin));
        p.setPen(kSkyText);
        p.drawText(grid.textRect(i, origin), Qt::AlignVCenter | Qt::AlignLeft, kLegendTexts[i]);
    };
    if (!suggestions_.empty()) entry(kSuggestedEntry, [&p](QPointF at) { drawCross(p, at); });
    if (!checks_.empty()) entry(kCheckEntry, [&p](QPointF at) { drawDiamond(p, at); });

    // The scale bar, in the dome's top right corner.
    const double length = dome.radius * kBarPart;
    const QPointF right(area.right() - 14, area.top() + 16);
    const QPointF left = right - QPointF(length, 0);
    p.setPen(QPen(kSkyText, 2));
    p.drawLine(left, right);
    p.drawLine(left - QPointF(0, 4), left + QPointF(0, 4));
    p.drawLine(right - QPointF(0, 4), right + QPointF(0, 4));
    p.drawText(QRectF(left.x() - 40, right.y() + 4, length + 40, 18), Qt::AlignRight | Qt::AlignTop,
               arcsecText(barArcsec_));
}

}  // namespace vantrel
