#pragma once
// The program's windows for the core: each window registers itself under its
// id while it exists.
#include "platform/Seams.h"

#include <QPointer>
#include <QWidget>
#include <functional>
#include <map>

namespace vantrel {

class WindowRegistry final : public WindowSystem {
public:
    void add(WindowId id, QWidget* window);
    // A window made each time it is shown and destroyed when it closes.
    // `make` gives null when the window failed to open (and has said why).
    void addOnDemand(WindowId id, std::function<QWidget*()> make);

    bool available(WindowId id) const override;
    void setTopmost(WindowId id, bool topmost) override;
    void showModal(WindowId id) override;
    void show(WindowId id) override;
    void hide(WindowId id) override;
    void close(WindowId id) override;

    QWidget* window(WindowId id) const;

private:
    // The window, made now if it is made on demand and does not exist.
    QWidget* windowToShow(WindowId id);

    std::map<WindowId, QPointer<QWidget>> windows_;
    std::map<WindowId, std::function<QWidget*()>> makers_;
};

}  // namespace vantrel
