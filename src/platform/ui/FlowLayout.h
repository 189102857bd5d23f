#pragma once
// Lays its items out left to right and starts a new row where the next one
// no longer fits: a row of buttons that wraps when its window is narrow. It
// asks for the least width at which its items take at most `rows` rows, as
// their own sizes measure them, and for the height they take there.
#include <QLayout>
#include <QList>

namespace vantrel {

class FlowLayout : public QLayout {
public:
    // `across` between the items of a row, `down` between the rows.
    FlowLayout(int rows, int across, int down);
    ~FlowLayout() override;

    void addItem(QLayoutItem* item) override;
    int count() const override { return static_cast<int>(items_.size()); }
    QLayoutItem* itemAt(int index) const override { return items_.value(index); }
    QLayoutItem* takeAt(int index) override;
    Qt::Orientations expandingDirections() const override { return {}; }
    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override;
    QSize sizeHint() const override;
    QSize minimumSize() const override;
    void setGeometry(const QRect& rect) override;

private:
    // Places the items in `rect` (only measures them when `move` is false);
    // returns the height taken and counts the rows.
    int arrange(const QRect& rect, bool move, int* rows = nullptr) const;
    int leastWidth() const;

    int rows_;
    int down_;
    QList<QLayoutItem*> items_;
};

}  // namespace vantrel
