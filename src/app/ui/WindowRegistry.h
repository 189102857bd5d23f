#pragma once
// The program's windows for the core: each window registers itself under its
// id while it exists.
#include "platform/Seams.h"

#include <QPointer>
#include <QWidget>
#include <map>

namespace vantrel {

class WindowRegistry final : public WindowSystem {
public:
    void add(WindowId id, QWidget* window);

    bool available(WindowId id) const override;
    void setTopmost(WindowId id, bool topmost) override;
    void showModal(WindowId id) override;
    void hide(WindowId id) override;
    void close(WindowId id) override;

    QWidget* window(WindowId id) const;

private:
    std::map<WindowId, QPointer<QWidget>> windows_;
};

}  // namespace vantrel
