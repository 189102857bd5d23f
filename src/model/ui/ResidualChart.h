#pragma once
// One residual plot of the pointing-model window: both components of every
// point's residual, west and north, against its hour angle or declination.
// Points left out of the fit hollow, outliers red. A click on a point picks it.
#include "model/ModelView.h"

#include <QChartView>
#include <cstddef>
#include <optional>
#include <vector>

class QScatterSeries;
class QValueAxis;

namespace vantrel {

class ResidualChart : public QChartView {
    Q_OBJECT
public:
    enum class Against { HourAngle, Declination };
    ResidualChart(Against against, QWidget* parent);

    void setPoints(std::vector<model::ResidualPoint> points);
    // Where the sample's west or north component is painted, in the
    // viewport; nothing when it is not shown.
    std::optional<QPointF> pixelOf(std::size_t sample, bool north) const;

signals:
    void pointPicked(std::size_t sample);

protected:
    void mousePressEvent(QMouseEvent* event) override;

private:
    double xOf(const model::ResidualPoint& point) const;
    QPointF viewportPixel(QPointF value) const;

    Against against_;
    std::vector<model::ResidualPoint> points_;
    // By component (west, north) and kind (fitted, left out, outlier, left
    // out by the fit).
    QScatterSeries* series_[2][4] = {};
    QValueAxis* xAxis_ = nullptr;
    QValueAxis* yAxis_ = nullptr;
};

}  // namespace vantrel
