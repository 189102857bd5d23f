#include "platform/ui/WindowPlacer.h"

#include <QAbstractButton>
#include <QAbstractScrollArea>
#include <QAbstractSpinBox>
#include <QApplication>
#include <QComboBox>
#include <QEvent>
#include <QGuiApplication>
#include <QLineEdit>
#include <QScreen>
#include <QTimer>
#include <QWidget>
#include <algorithm>
#include <cmath>
#include <utility>

namespace vantrel {

namespace {

constexpr int kSaveDelayMilliseconds = 1000;

}  // namespace

WindowPlacer::WindowPlacer(QWidget* window, StoredPlace stored)
    : QObject(window), window_(window), place_(std::move(stored)) {
    save_ = new QTimer(this);
    save_->setSingleShot(true);
    connect(save_, &QTimer::timeout, this, &WindowPlacer::saveNow);
    window_->installEventFilter(this);
}

namespace {

WindowGeometry geometryOf(const QRect& r) { return {r.x(), r.y(), r.width(), r.height()}; }

// Our top-level windows shown beside this one: `neighbours` first.
std::vector<const QWidget*> shownOthers(const QWidget* self, const std::vector<const QWidget*>& neighbours) {
    std::vector<const QWidget*> others;
    auto add = [&](const QWidget* w) {
        if (w && w != self && w->isVisible() && std::find(others.begin(), others.end(), w) == others.end())
            others.push_back(w);
    };
    for (const QWidget* w : neighbours) add(w);
    for (const QWidget* w : QApplication::topLevelWidgets())
        if (w->windowType() == Qt::Window || w->windowType() == Qt::Dialog) add(w);
    return others;
}

// What a user works with in `window`, on the screen.
void addControls(const QWidget* window, std::vector<WindowGeometry>& controls) {
    for (const QWidget* w : window->findChildren<QWidget*>()) {
        const bool control = qobject_cast<const QAbstractButton*>(w) || qobject_cast<const QLineEdit*>(w) ||
                             qobject_cast<const QAbstractScrollArea*>(w) || qobject_cast<const QComboBox*>(w) ||
                             qobject_cast<const QAbstractSpinBox*>(w);
        if (control && w->window() == window && w->isVisible())
            controls.push_back(geometryOf(QRect(w->mapToGlobal(QPoint(0, 0)), w->size())));
    }
}

}  // namespace

void WindowPlacer::place(QSize size, const std::vector<const QWidget*>& neighbours, QSize least) {
    // Qt keeps a window no smaller than its layout allows: placed smaller, it
    // would grow over its neighbours or off the screen.
    least = least.expandedTo(window_->minimumSizeHint());
    size = size.expandedTo(least);
    stored_ = place_.load();
    const std::vector<const QWidget*> others = shownOthers(window_, neighbours);
    // The screen of the kept place, else of the first neighbour shown.
    const QScreen* screen = stored_ ? QGuiApplication::screenAt(QRect(stored_->geometry.left, stored_->geometry.top,
                                                                      stored_->geometry.width, stored_->geometry.height)
                                                                    .center())
                                    : nullptr;
    if (!screen && !others.empty()) screen = QGuiApplication::screenAt(others.front()->frameGeometry().center());
    if (!screen) screen = QGuiApplication::primaryScreen();
    if (!screen) return;
    // This window's frame is not known before it is shown: take a neighbour's.
    QMargins border;
    if (!others.empty()) {
        const QRect frame = others.front()->frameGeometry(), inner = others.front()->geometry();
        border = QMargins(inner.left() - frame.left(), inner.top() - frame.top(), frame.right() - inner.right(),
                          frame.bottom() - inner.bottom());
    }
    PlacementAsk ask;
    ask.screen = geometryOf(screen->availableGeometry());
    ask.scalePercent = scalePercent();
    for (const QWidget* w : others) {
        ask.others.push_back(geometryOf(w->frameGeometry()));
        addControls(w, ask.controls);
    }
    ask.preferredWidth = size.width() + border.left() + border.right();
    ask.preferredHeight = size.height() + border.top() + border.bottom();
    ask.leastWidth = least.width() + border.left() + border.right();
    ask.leastHeight = least.height() + border.top() + border.bottom();
    // Kept as it is saved, without the frame, so that it does not creep.
    if (stored_)
        ask.stored = KeptPlace{geometryOf(QRect(stored_->geometry.left, stored_->geometry.top, stored_->geometry.width,
                                                stored_->geometry.height)
                                              .marginsAdded(border)),
                               stored_->scalePercent};
    const WindowGeometry frame = placeWindow(ask);
    if (ask.stored && frame == ask.stored->geometry) {
        const WindowGeometry& g = stored_->geometry;
        window_->setGeometry(g.left, g.top, g.width, g.height);
        return;
    }
    window_->move(frame.left, frame.top);
    window_->resize(frame.width - border.left() - border.right(), frame.height - border.top() - border.bottom());
}

int WindowPlacer::scalePercent() const {
    const QScreen* screen = window_->screen();
    return screen ? static_cast<int>(std::lround(screen->devicePixelRatio() * 100)) : 100;
}

WindowGeometry WindowPlacer::current() const {
    const QRect g = window_->geometry();
    return {g.x(), g.y(), g.width(), g.height()};
}

void WindowPlacer::saveNow() {
    save_->stop();
    const KeptPlace now{current(), scalePercent()};
    if (stored_ == now) return;
    place_.save(now);
    stored_ = now;
}

void WindowPlacer::finish() {
    window_->removeEventFilter(this);
    if (save_->isActive()) saveNow();
}

bool WindowPlacer::eventFilter(QObject* watched, QEvent* event) {
    if (watched == window_ && (event->type() == QEvent::Move || event->type() == QEvent::Resize) &&
        window_->isVisible())
        save_->start(kSaveDelayMilliseconds);
    // False lets the window handle the event itself.
    return false;
}

}  // namespace vantrel
