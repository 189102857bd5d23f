#include "platform/ui/WidgetPlacement.h"

#include <QFontMetrics>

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

void shrinkToFit(QLabel* label) {
    QFont font = label->font();
    while (font.pointSizeF() > 6 && QFontMetrics(font).horizontalAdvance(label->text()) > label->width()) {
        font.setPointSizeF(font.pointSizeF() - 0.5);
    }
    label->setFont(font);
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
