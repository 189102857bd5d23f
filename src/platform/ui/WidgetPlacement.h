#pragma once
// Making a window's controls at their places, given in twips, with the look
// every window of the program shares.
#include "platform/ui/FieldBinding.h"

#include <QComboBox>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRect>

#include <vector>

namespace vantrel {

inline QRect twips(int left, int top, int width, int height) { return QRect(px(left), px(top), px(width), px(height)); }

template <class Widget>
Widget* place(QWidget* parent, QRect where, const char* name) {
    auto* widget = new Widget(parent);
    widget->setObjectName(name);
    widget->setGeometry(where);
    return widget;
}

QLabel* label(QWidget* parent, QRect where, const char* name, const char* text,
              Qt::Alignment alignment = Qt::AlignLeft | Qt::AlignVCenter);
QLabel* boldLabel(QWidget* parent, QRect where, const char* name, const char* text,
                  Qt::Alignment alignment = Qt::AlignLeft | Qt::AlignVCenter);
// Makes the label's face smaller, down to 6 points, until its text fits its
// width: places drawn for a narrow face must not clip a wider one.
void shrinkToFit(QLabel* label);
// Gives `widgets` (and so their children) the largest face, from `largest`
// points down to 6 in half points, at which every caption among them and
// their children is whole: labels, check boxes, and buttons with room to
// spare at both ends. One face for all, so no caption looks smaller than its
// neighbours; each keeps its own weight.
void fitFace(const std::vector<QWidget*>& widgets, double largest);
// Keeps the combo's open list as wide as its longest entry, however narrow
// the closed control is.
void widenListToEntries(QComboBox* combo);
// A read-only multi-line pane with its vertical scroll bar always shown.
QPlainTextEdit* pane(QWidget* parent, QRect where, const char* name, const char* tip = nullptr);
// A button that Enter does not press unless the window makes it its default.
QPushButton* button(QWidget* parent, QRect where, const char* name, const char* tip = nullptr);

}  // namespace vantrel
