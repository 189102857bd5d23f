#pragma once
// What the dialogs share: Escape pressing a dialog's cancel button.
#include <QKeyEvent>
#include <QPushButton>

namespace vantrel {

// Escape alone presses `cancel`, while it can be pressed. True when the key
// was Escape.
inline bool escapePresses(QKeyEvent* event, QPushButton* cancel) {
    if (event->key() != Qt::Key_Escape || event->modifiers() != Qt::NoModifier) return false;
    if (cancel->isEnabled()) cancel->click();
    return true;
}

}  // namespace vantrel
