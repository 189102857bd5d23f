#pragma once
// Paints the sky view: the dome seen from below with its grid, the horizon
// limit and the azimuth limits, every point of the list in the colour of its
// state, the point in progress, the mount and the dome, and a legend. It reads
// the core's table, progress and profile at each paint.
#include "devices/ObjectFactory.h"
#include "state/PointTable.h"

#include <QImage>
#include <QPixmap>
#include <QRectF>
#include <QString>
#include <QWidget>
#include <array>
#include <utility>
#include <vector>

namespace vantrel {

struct Context;

class SkyCanvas : public QWidget {
    Q_OBJECT
public:
    SkyCanvas(const Context& ctx, QWidget* parent);

    // Repaints when the positions differ from those shown.
    void setDevicePositions(const DevicePositions& positions);
    // The picture at the canvas's size, as painted.
    QImage picture() const;

    QSize sizeHint() const override { return {560, 600}; }
    // Room for the whole legend at the least width, and a dome above it.
    QSize minimumSizeHint() const override;
    // The legend's words and where they are painted at the canvas's size.
    std::vector<std::pair<QString, QRectF>> legendEntries() const;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    struct Layout;
    Layout layoutOf(const QRect& area) const;
    void render(QPainter& painter, const QRect& area) const;
    // The parts that change only with the size and the limits, painted once.
    const QPixmap& background(const QRect& area) const;
    // One small picture per state, so that thousands of points are copies.
    const QPixmap& sprite(PointState state, double size) const;

    const Context& ctx_;
    DevicePositions devices_;

    mutable QPixmap background_;
    mutable std::vector<std::pair<double, double>> backgroundOutline_;
    mutable std::vector<std::pair<double, double>> backgroundSectors_;
    mutable std::array<QPixmap, 6> sprites_;
    mutable double spriteSize_ = 0;
};

}  // namespace vantrel
