#include "app/ui/WindowRegistry.h"

#include <QDialog>

namespace vantrel {

void WindowRegistry::add(WindowId id, QWidget* window) { windows_[id] = window; }

void WindowRegistry::addOnDemand(WindowId id, std::function<QWidget*()> make) { makers_[id] = std::move(make); }

QWidget* WindowRegistry::windowToShow(WindowId id) {
    if (QWidget* w = window(id)) return w;
    auto maker = makers_.find(id);
    if (maker == makers_.end()) return nullptr;
    QWidget* made = maker->second();
    if (!made) return nullptr;  // it could not open
    made->setAttribute(Qt::WA_DeleteOnClose);
    windows_[id] = made;
    return made;
}

QWidget* WindowRegistry::window(WindowId id) const {
    auto it = windows_.find(id);
    return it == windows_.end() ? nullptr : it->second.data();
}

bool WindowRegistry::available(WindowId id) const { return window(id) != nullptr || makers_.count(id) > 0; }

void WindowRegistry::setTopmost(WindowId id, bool topmost) {
    QWidget* w = windowToShow(id);
    if (!w) return;
    // Changing the flags hides a shown window; its place and size are kept.
    const QRect place = w->geometry();
    const bool wasVisible = w->isVisible();
    w->setWindowFlag(Qt::WindowStaysOnTopHint, topmost);
    if (wasVisible) w->setGeometry(place);
    w->show();
}

void WindowRegistry::showModal(WindowId id) {
    QWidget* w = windowToShow(id);
    if (!w) return;
    if (auto* dialog = qobject_cast<QDialog*>(w)) {
        dialog->exec();
        return;
    }
    w->setWindowModality(Qt::ApplicationModal);
    w->show();
}

void WindowRegistry::show(WindowId id) {
    QWidget* w = windowToShow(id);
    if (!w) return;
    w->show();
    w->raise();
}

void WindowRegistry::hide(WindowId id) {
    if (QWidget* w = window(id)) w->hide();
}

void WindowRegistry::close(WindowId id) {
    if (QWidget* w = window(id)) w->close();
}

}  // namespace vantrel
