#pragma once
// Paints the residual map: the sky view's dome with an arrow per point from
// where the mount said it pointed toward where it really pointed, all to the
// one scale of the bar, points left out of the fit hollow, outliers red,
// the suggested next points as yellow crosses, and the last pointing check's
// positions as magenta diamonds with their errors. A click on a point picks it.
#include "model/ResidualMap.h"
#include "platform/ui/LegendGrid.h"

#include <QImage>
#include <QPixmap>
#include <QWidget>
#include <cstddef>
#include <optional>
#include <utility>
#include <vector>

namespace vantrel {

struct Dome;

// A position of the pointing check and how far off it pointed.
struct CheckMark {
    DiskPosition at;
    double errorArcsec = 0;
};

class ResidualMapCanvas : public QWidget {
    Q_OBJECT
public:
    explicit ResidualMapCanvas(QWidget* parent);

    void setArrows(std::vector<ResidualArrow> arrows);
    // The suggested points; none clears them.
    void setSuggestions(std::vector<DiskPosition> places);
    // The pointing check's positions; none clears them.
    void setCheckMarks(std::vector<CheckMark> marks);
    // Where the sample's point is painted; nothing when it is not shown.
    std::optional<QPointF> pixelOf(std::size_t sample) const;
    // Where the suggested points are painted, in their order.
    std::vector<QPointF> suggestionPixels() const;
    // Where the check's positions are painted, in their order.
    std::vector<QPointF> checkPixels() const;
    // The picture at the canvas's size, as painted.
    QImage picture() const;

    QSize sizeHint() const override { return {460, 480}; }
    // Room for the whole legend at the least width, and a dome above it.
    QSize minimumSizeHint() const override;
    // The legend's words shown now and where they are painted at the canvas's size.
    std::vector<std::pair<QString, QRectF>> legendEntries() const;

signals:
    void pointPicked(std::size_t sample);

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;

private:
    LegendGrid legend(const QRect& area) const;
    QPointF legendOrigin(const QRect& area) const;
    Dome domeOf(const QRect& area) const;
    void render(QPainter& painter, const QRect& area) const;
    // The dome, grid and legend, painted again only when the size changes.
    const QPixmap& background(const QRect& area) const;

    std::vector<ResidualArrow> arrows_;
    std::vector<DiskPosition> suggestions_;
    std::vector<CheckMark> checks_;
    double barArcsec_ = 1;
    mutable QPixmap background_;
};

}  // namespace vantrel
