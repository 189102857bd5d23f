#include "model/ui/ResidualChart.h"

#include <QChart>
#include <QGraphicsLayout>
#include <QLegendMarker>
#include <QMouseEvent>
#include <QScatterSeries>
#include <QValueAxis>
#include <algorithm>
#include <cmath>

namespace vantrel {

namespace {

const QColor kWest(40, 110, 200);
const QColor kNorth(30, 160, 90);
const QColor kOutlier(225, 40, 40);
const QColor kGross(255, 140, 0);
constexpr double kMarkerSize = 8;

// In the order of the series in the header.
enum Kind { Fitted, LeftOut, Outlier, LeftOutByTheFit, kKinds };

// The order of the tests is the order of precedence: an excluded point that is also an outlier
// counts as LeftOut, and leftOutAutomatically beats both. Each point so lands in exactly one
// series per component.
Kind kindOf(const model::ResidualPoint& p) {
    return p.leftOutAutomatically ? LeftOutByTheFit : p.excluded ? LeftOut : p.outlier ? Outlier : Fitted;
}

}  // namespace

ResidualChart::ResidualChart(Against against, QWidget* parent) : QChartView(parent), against_(against) {
    setObjectName(against == Against::HourAngle ? "chartHourAngle" : "chartDeclination");
    setRenderHint(QPainter::Antialiasing);
    // Smaller, the title and the axes' labels are cut short; the map gives
    // way instead.
    setMinimumSize(260, 170);
    auto* chart = new QChart;
    // The unit in the title: along the axis it would be cut short in a small window.
    const QString arcsec(QChar(0x2033));
    chart->setTitle(against == Against::HourAngle ? "Residuals (" + arcsec + ") against hour angle"
                                                  : "Residuals (" + arcsec + ") against declination");
    chart->setMargins(QMargins(4, 4, 4, 4));
    // The room around the chart goes to the plot.
    chart->layout()->setContentsMargins(0, 0, 0, 0);
    chart->setBackgroundRoundness(0);
    chart->legend()->setAlignment(Qt::AlignBottom);

    xAxis_ = new QValueAxis;
    yAxis_ = new QValueAxis;
    if (against == Against::HourAngle) {
        xAxis_->setRange(-12, 12);
        xAxis_->setTickCount(7);
        xAxis_->setTitleText("hour angle (h, west +)");
    } else {
        xAxis_->setRange(-90, 90);
        xAxis_->setTickCount(7);
        xAxis_->setTitleText(QString("declination (") + QChar(0x00B0) + ")");
    }
    xAxis_->setLabelFormat("%.0f");
    yAxis_->setLabelFormat("%g");
    yAxis_->setTickCount(5);
    chart->addAxis(xAxis_, Qt::AlignBottom);
    chart->addAxis(yAxis_, Qt::AlignLeft);

    const char* names[2] = {"west", "north"};
    const QColor colours[2] = {kWest, kNorth};
    // Points left out and outliers are drawn over the others.
    for (int kind = 0; kind < kKinds; ++kind) {
        for (int component = 0; component < 2; ++component) {
            auto* series = new QScatterSeries;
            series->setMarkerShape(component == 0 ? QScatterSeries::MarkerShapeCircle
                                                  : QScatterSeries::MarkerShapeRectangle);
            series->setMarkerSize(kMarkerSize);
            const QColor colour = kind == Outlier ? kOutlier : kind == LeftOutByTheFit ? kGross : colours[component];
            series->setPen(QPen(colour, 1.5));
            series->setBrush(kind == LeftOut || kind == LeftOutByTheFit ? QBrush(Qt::NoBrush) : QBrush(colour));
            series->setName(names[component]);
            chart->addSeries(series);
            series->attachAxis(xAxis_);
            series->attachAxis(yAxis_);
            // The legend names the components once.
            if (kind != Fitted) chart->legend()->markers(series).front()->setVisible(false);
            series_[component][kind] = series;
        }
    }
    setChart(chart);
}

double ResidualChart::xOf(const model::ResidualPoint& point) const {
    return against_ == Against::HourAngle ? point.haHours : point.decDeg;
}

void ResidualChart::setPoints(std::vector<model::ResidualPoint> points) {
    points_ = std::move(points);
    // Collected first so that each series is replaced once. A kind without points gets an empty
    // list, which clears its old markers.
    QList<QPointF> lists[2][kKinds];
    double largest = 0;
    for (const model::ResidualPoint& p : points_) {
        const Kind kind = kindOf(p);
        lists[0][kind].append({xOf(p), p.shift.west});
        lists[1][kind].append({xOf(p), p.shift.north});
        largest = std::max({largest, std::abs(p.shift.west), std::abs(p.shift.north)});
    }
    // Five percent of headroom keeps the outermost marker off the edge: a largest residual of 40
    // hands 42 to roundedUp. The same limit on both sides keeps zero in the middle.
    const double limit = model::roundedUp(largest * 1.05);
    yAxis_->setRange(-limit, limit);
    for (int component = 0; component < 2; ++component)
        for (int kind = 0; kind < kKinds; ++kind) series_[component][kind]->replace(lists[component][kind]);
}

// Goes from axis values to chart coordinates, then to the scene, then to the viewport, where mouse
// events are measured. The series passed only stands for the axes, which all of them share.
QPointF ResidualChart::viewportPixel(QPointF value) const {
    const QPointF scene = chart()->mapToScene(chart()->mapToPosition(value, series_[0][Fitted]));
    return mapFromScene(scene);
}

std::optional<QPointF> ResidualChart::pixelOf(std::size_t sample, bool north) const {
    for (const model::ResidualPoint& p : points_)
        if (p.sample == sample) return viewportPixel({xOf(p), north ? p.shift.north : p.shift.west});
    return std::nullopt;
}

void ResidualChart::mousePressEvent(QMouseEvent* event) {
    if (event->button() != Qt::LeftButton) return;
    // Both components of each point, in order: west, north.
    std::vector<model::ScreenPoint> pixels;
    pixels.reserve(2 * points_.size());
    for (const model::ResidualPoint& p : points_)
        for (double y : {p.shift.west, p.shift.north}) {
            const QPointF at = viewportPixel({xOf(p), y});
            pixels.push_back({at.x(), at.y()});
        }
    const QPointF click = event->position();
    // Pixels 6 and 7 are the west and north markers of points_[3], so integer halving finds the
    // point whichever of its markers was hit.
    if (auto nearest = model::nearestPoint(pixels, {click.x(), click.y()}, model::kPickPixels))
        emit pointPicked(points_[*nearest / 2].sample);
}

}  // namespace vantrel
