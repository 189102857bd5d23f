#include "platform/ui/WindowPlacer.h"

#include <QEvent>
#include <QGuiApplication>
#include <QScreen>
#include <QTimer>
#include <QWidget>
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

void WindowPlacer::place(QSize size, const std::vector<const QWidget*>& neighbours, QSize least) {
    stored_ = place_.load();
    if (!stored_) {
        window_->resize(size);
        for (const QWidget* neighbour : neighbours)
            if (placeBeside(size, neighbour, least)) return;
        return;
    }
    const WindowGeometry& g = *stored_;
    // Placed as it is saved, without the frame, so that it does not creep.
    // A place on a screen that is no longer there is not used.
    const QRect place(g.left, g.top, g.width, g.height);
    if (QGuiApplication::screenAt(place.center()))
        window_->setGeometry(place);
    else
        window_->resize(g.width, g.height);
}

bool WindowPlacer::placeBeside(QSize size, const QWidget* neighbour, QSize least) {
    if (!neighbour || !neighbour->isVisible()) return false;
    const QRect frame = neighbour->frameGeometry();
    const QScreen* screen = QGuiApplication::screenAt(frame.center());
    if (!screen) return false;
    const QRect room = screen->availableGeometry();
    // This window's frame is not known before it is shown: take the neighbour's.
    const QSize border = frame.size() - neighbour->geometry().size();
    const auto place = vantrel::placeBeside({frame.x(), frame.y(), frame.width(), frame.height()},
                                            {room.x(), room.y(), room.width(), room.height()},
                                            size.width() + border.width(), size.height() + border.height(),
                                            least.width(), least.height());
    if (!place) return false;
    window_->move(place->left, place->top);
    window_->resize(place->width - border.width(), place->height - border.height());
    return true;
}

WindowGeometry WindowPlacer::current() const {
    const QRect g = window_->geometry();
    return {g.x(), g.y(), g.width(), g.height()};
}

void WindowPlacer::saveNow() {
    save_->stop();
    const WindowGeometry now = current();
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
    return false;
}

}  // namespace vantrel
