#pragma once
// Places a window of its own where its place is kept (config/ViewWindow.h's
// storedPlace), or beside a neighbour the first time, and keeps its place a
// second after it was last moved or resized, and when it closes.
#include "platform/WindowGeometry.h"

#include <QObject>
#include <QSize>
#include <optional>
#include <vector>

class QTimer;
class QWidget;

namespace vantrel {

class WindowPlacer : public QObject {
    Q_OBJECT
public:
    WindowPlacer(QWidget* window, StoredPlace stored);

    // As stored; without a usable stored place at `size`, beside the first
    // of `neighbours` that is shown and has room for `least` beside it; else
    // where the system puts it.
    void place(QSize size, const std::vector<const QWidget*>& neighbours,
               QSize least = {kWindowMinimumSize, kWindowMinimumSize});
    // Stores the place now (the window is closing).
    void saveNow();
    // Stores it if a save is pending; the window calls this as it is destroyed.
    void finish();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    bool placeBeside(QSize size, const QWidget* neighbour, QSize least);
    WindowGeometry current() const;

    QWidget* window_;
    StoredPlace place_;
    QTimer* save_ = nullptr;
    std::optional<WindowGeometry> stored_;
};

}  // namespace vantrel
