#include "platform/ui/WidgetPlacement.h"

#include <QAbstractItemView>
#include <QCheckBox>
#include <QFontMetrics>
#include <QStyle>
#include <algorithm>

namespace vantrel {

QLabel* label(QWidget* parent, QRect where, const char* name, const char* text, Qt::Alignment alignment) {
    auto* l = place<QLabel>(parent, where, name);
    l->setText(text);
    l->setAlignment(alignment);
    return l;
}

QLabel* boldLabel(QWidget* parent, QRect where, const char* name, const char* text, Qt::Alignment alignment) {
    QLabel* l = label(parent, where, name, text, alignment);
    QFont font = l->font();
    font.setBold(true);
    l->setFont(font);
    return l;
}

// Tries half-point steps, so 8 points goes through 7.5, 7 and 6.5 to 6, where it stops even if the
// text is still too wide. A font sized in pixels reports -1 points and is left as it is.
void shrinkToFit(QLabel* label) {
    QFont font = label->font();
    while (font.pointSizeF() > 6 && QFontMetrics(font).horizontalAdvance(label->text()) > label->width()) {
        font.setPointSizeF(font.pointSizeF() - 0.5);
    }
    label->setFont(font);
}

namespace {

// Pixels a button keeps clear beside its caption, at each end, frame included.
constexpr int kButtonCaptionSpare = 4;

bool captionWhole(const QWidget* widget) {
    if (auto* l = qobject_cast<const QLabel*>(widget))
        return l->fontMetrics().horizontalAdvance(l->text()) <= l->contentsRect().width();
    if (auto* box = qobject_cast<const QCheckBox*>(widget)) return box->sizeHint().width() <= box->width();
    // A button 60 pixels wide takes a caption of up to 52.
    if (auto* b = qobject_cast<const QPushButton*>(widget))
        return b->fontMetrics().horizontalAdvance(b->text()) + 2 * kButtonCaptionSpare <= b->width();
    return true;
}

bool everyCaptionWhole(const std::vector<QWidget*>& widgets) {
    for (QWidget* w : widgets) {
        if (!captionWhole(w)) return false;
        for (QWidget* child : w->findChildren<QWidget*>())
            if (!captionWhole(child)) return false;
    }
    return true;
}

}  // namespace

void fitFace(const std::vector<QWidget*>& widgets, double largest) {
    for (double size = largest; size >= 6; size -= 0.5) {
        for (QWidget* w : widgets) {
            QFont font = w->font();
            font.setPointSizeF(size);
            w->setFont(font);
        }
        if (everyCaptionWhole(widgets)) return;
    }
}

void widenListToEntries(QComboBox* combo) {
    auto widen = [combo] {
        QAbstractItemView* list = combo->view();
        // The entries as the list's own delegate draws them, and room for the
        // scroll bar a long list shows.
        const int entries = std::max(0, list->sizeHintForColumn(0));
        const int scrollBar = list->style()->pixelMetric(QStyle::PM_ScrollBarExtent, nullptr, list);
        list->setMinimumWidth(entries + scrollBar + 2 * list->frameWidth());
    };
    QAbstractItemModel* model = combo->model();
    QObject::connect(model, &QAbstractItemModel::rowsInserted, combo, widen);
    QObject::connect(model, &QAbstractItemModel::rowsRemoved, combo, widen);
    QObject::connect(model, &QAbstractItemModel::modelReset, combo, widen);
    QObject::connect(model, &QAbstractItemModel::dataChanged, combo, widen);
    widen();
}

QPlainTextEdit* pane(QWidget* parent, QRect where, const char* name, const char* tip) {
    auto* edit = place<QPlainTextEdit>(parent, where, name);
    edit->setReadOnly(true);
    edit->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    edit->setLineWrapMode(QPlainTextEdit::WidgetWidth);
    if (tip) edit->setToolTip(tip);
    return edit;
}

QPushButton* button(QWidget* parent, QRect where, const char* name, const char* tip) {
    auto* b = place<QPushButton>(parent, where, name);
    if (tip) b->setToolTip(tip);
    b->setAutoDefault(false);
    return b;
}

}  // namespace vantrel
