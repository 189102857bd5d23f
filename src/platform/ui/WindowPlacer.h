#pragma once
// Places a window of its own as the store keeps it (config/ViewWindow.h), or
// beside a neighbour the first time, and stores its place a second after it
// was last moved or resized, and when it closes.
#include "config/ViewWindow.h"

#include <QObject>
#include <QSize>
#include <optional>

class QTimer;
class QWidget;

namespace vantrel {

class WindowPlacer : public QObject {
    Q_OBJECT
public:
    WindowPlacer(QWidget* window, SettingsStore& store, PlacementKeys keys);

    // As stored; without a usable stored place at `size`, beside
    // `neighbour`'s frame when that is shown and leaves room for `least`
    // each way.
    void place(QSize size, const QWidget* neighbour, int least = kWindowMinimumSize);
    // Stores the place now (the window is closing).
    void saveNow();
    // Stores it if a save is pending; the window calls this as it is destroyed.
    void finish();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void placeBeside(QSize size, const QWidget* neighbour, int least);
    WindowGeometry current() const;

    QWidget* window_;
    SettingsStore& store_;
    PlacementKeys keys_;
    QTimer* save_ = nullptr;
    std::optional<WindowGeometry> stored_;
};

}  // namespace vantrel
