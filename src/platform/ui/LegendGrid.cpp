#include "platform/ui/LegendGrid.h"

#include <algorithm>
#include <cmath>

namespace vantrel {

LegendGrid::LegendGrid(const QFontMetricsF& metrics, const QStringList& texts, double width)
    : texts_(texts), metrics_(metrics) {
    double widest = 0;
    for (const QString& text : texts) widest = std::max(widest, metrics.horizontalAdvance(text));
    columnWidth_ = kMarkRoom + std::ceil(widest) + kColumnGap;
    const int count = std::max(1, static_cast<int>(texts.size()));
    columns_ = std::clamp(static_cast<int>((width + kColumnGap - 1) / columnWidth_), 1, count);
    rows_ = (static_cast<int>(texts.size()) + columns_ - 1) / columns_;
    // Room for the marks too, which are drawn to about 14 pixels.
    rowHeight_ = std::max(std::ceil(metrics.height()) + 3, 17.0);
}

QPointF LegendGrid::markAt(int i, QPointF origin) const {
    const QRectF words = textRect(i, origin);
    return {words.left() - kMarkRoom / 2, words.center().y()};
}

QRectF LegendGrid::textRect(int i, QPointF origin) const {
    const double left = origin.x() + (i % columns_) * columnWidth_ + kMarkRoom;
    const double top = origin.y() + kMargin + (i / columns_) * rowHeight_;
    return {left, top, std::ceil(metrics_.horizontalAdvance(texts_.value(i))) + 1, rowHeight_};
}

}  // namespace vantrel
