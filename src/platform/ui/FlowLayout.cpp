#include "platform/ui/FlowLayout.h"

#include <QWidget>
#include <algorithm>

namespace vantrel {

FlowLayout::FlowLayout(int rows, int across, int down) : rows_(std::max(1, rows)), down_(down) {
    setSpacing(across);
    setContentsMargins(0, 0, 0, 0);
}

FlowLayout::~FlowLayout() {
    while (QLayoutItem* item = takeAt(0)) delete item;
}

void FlowLayout::addItem(QLayoutItem* item) { items_.append(item); }

QLayoutItem* FlowLayout::takeAt(int index) {
    if (index < 0 || index >= items_.size()) return nullptr;
    return items_.takeAt(index);
}

int FlowLayout::arrange(const QRect& rect, bool move, int* rows) const {
    const QMargins m = contentsMargins();
    const QRect area = rect.marginsRemoved(m);
    int x = area.x(), y = area.y(), rowHeight = 0, rowCount = 0;
    for (QLayoutItem* item : items_) {
        if (item->isEmpty()) continue;
        // An item wider than the row gets the row, down to its least width.
        const int width = std::max(item->minimumSize().width(), std::min(item->sizeHint().width(), area.width()));
        if (x > area.x() && x + width > area.x() + area.width()) {
            x = area.x();
            y += rowHeight + down_;
            rowHeight = 0;
        }
        if (x == area.x()) ++rowCount;
        const int height = item->hasHeightForWidth() ? item->heightForWidth(width) : item->sizeHint().height();
        if (move) item->setGeometry(QRect(x, y, width, height));
        x += width + spacing();
        rowHeight = std::max(rowHeight, height);
    }
    if (rows) *rows = rowCount;
    return rowCount == 0 ? 0 : y + rowHeight - rect.y() + m.bottom();
}

int FlowLayout::leastWidth() const {
    const QMargins m = contentsMargins();
    int widest = 0, total = 0;
    for (QLayoutItem* item : items_) {
        if (item->isEmpty()) continue;
        widest = std::max(widest, item->minimumSize().width());
        total += item->sizeHint().width() + spacing();
    }
    // The rows an arrangement takes only fall as the width grows.
    int low = widest, high = std::max(widest, total);
    while (low < high) {
        const int mid = (low + high) / 2;
        int rows = 0;
        arrange(QRect(0, 0, mid + m.left() + m.right(), 0), false, &rows);
        if (rows <= rows_)
            high = mid;
        else
            low = mid + 1;
    }
    return low + m.left() + m.right();
}

int FlowLayout::heightForWidth(int width) const { return arrange(QRect(0, 0, width, 0), false); }

QSize FlowLayout::sizeHint() const {
    const QMargins m = contentsMargins();
    int width = 0;
    for (QLayoutItem* item : items_)
        if (!item->isEmpty()) width += item->sizeHint().width() + spacing();
    width = std::max(0, width - spacing()) + m.left() + m.right();
    return {width, heightForWidth(width)};
}

QSize FlowLayout::minimumSize() const {
    const int width = leastWidth();
    return {width, heightForWidth(width)};
}

void FlowLayout::setGeometry(const QRect& rect) {
    QLayout::setGeometry(rect);
    arrange(rect, true);
}

}  // namespace vantrel
