#pragma once
// Where a picture's legend puts its entries: a mark, then its words as the
// font measures them, in equal columns, as many as the widest entry allows
// across the width, and as many rows as that takes.
#include <QFontMetricsF>
#include <QPointF>
#include <QRectF>
#include <QStringList>

namespace vantrel {

class LegendGrid {
public:
    LegendGrid(const QFontMetricsF& metrics, const QStringList& texts, double width);

    // The rows' height together, margins included.
    double height() const { return rows_ * rowHeight_ + 2 * kMargin; }
    // The width `columns` columns take (a text's rectangle is one pixel wider than its words).
    double widthOf(int columns) const { return columns * columnWidth_ - kColumnGap + 1; }
    // Where entry `i` goes in a legend whose top left corner is `origin`.
    QPointF markAt(int i, QPointF origin) const;
    QRectF textRect(int i, QPointF origin) const;

private:
    static constexpr double kMargin = 2;
    // From the column's left edge to the words: the mark and the gaps beside it.
    static constexpr double kMarkRoom = 26;
    // Between the end of a column's words and the next column.
    static constexpr double kColumnGap = 12;

    QStringList texts_;
    QFontMetricsF metrics_;
    int columns_ = 1;
    int rows_ = 0;
    double columnWidth_ = 0;
    double rowHeight_ = 0;
};

}  // namespace vantrel
