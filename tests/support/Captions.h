#pragma once
// How a window's captions look to a user (shell tests only): drawn whole, and
// in the same face as their neighbours.
#include <QCheckBox>
#include <QLabel>
#include <QPushButton>
#include <QString>

#include <gtest/gtest.h>

namespace vantrel::test {

// A label's text within its contents, a check box's box and text within its
// width, a button's text at least `buttonSpare` pixels clear of each end.
inline ::testing::AssertionResult captionWhole(const QWidget* widget, int buttonSpare = 4) {
    int needed = 0, room = 0;
    if (auto* l = qobject_cast<const QLabel*>(widget)) {
        needed = l->fontMetrics().horizontalAdvance(l->text());
        room = l->contentsRect().width();
    } else if (auto* box = qobject_cast<const QCheckBox*>(widget)) {
        needed = box->sizeHint().width();
        room = box->width();
    } else if (auto* b = qobject_cast<const QPushButton*>(widget)) {
        needed = b->fontMetrics().horizontalAdvance(b->text()) + 2 * buttonSpare;
        room = b->width();
    }
    if (needed <= room) return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << widget->objectName().toStdString() << " needs " << needed
                                         << " pixels and has " << room;
}

}  // namespace vantrel::test
