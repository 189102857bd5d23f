#pragma once
// What the dialogs share: core handlers run under the standard error box,
// and Escape pressing a dialog's cancel button.
#include "config/Output.h"

#include <QKeyEvent>
#include <QPushButton>

namespace vantrel {

struct Context;

// A slot that runs `core(ctx)`; a failure that reaches it shows the standard
// error box. It holds the context only, so it may outlive the window.
template <class Core>
auto guardedHandler(Context& ctx, Core core) {
    return [&ctx, core] { runGuarded(ctx, [&ctx, core] { core(ctx); }); };
}

// Escape alone presses `cancel`, while it can be pressed. True when the key
// was Escape.
inline bool escapePresses(QKeyEvent* event, QPushButton* cancel) {
    if (event->key() != Qt::Key_Escape || event->modifiers() != Qt::NoModifier) return false;
    if (cancel->isEnabled()) cancel->click();
    return true;
}

}  // namespace vantrel
