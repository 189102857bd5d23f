#pragma once
// Places a window of its own by placeWindow (platform/WindowGeometry.h): where
// its place is kept (config/ViewWindow.h's storedPlace) when that fits the
// screen at this scale, else the first time's way, clear of our other windows
// shown; and keeps its place a second after it was last moved or resized,
// and when it closes.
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

    // As stored when usable; else at `size` (at least `least` where it can)
    // beside the first of `neighbours`, then of our other windows shown,
    // that has room, covering none of them; else where it covers the least.
    void place(QSize size, const std::vector<const QWidget*>& neighbours,
               QSize least = {kWindowMinimumSize, kWindowMinimumSize});
    // Stores the place now (the window is closing).
    void saveNow();
    // Stores it if a save is pending; the window calls this as it is destroyed.
    void finish();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    WindowGeometry current() const;
    // The screen's scale, in percent.
    int scalePercent() const;

    QWidget* window_;
    StoredPlace place_;
    QTimer* save_ = nullptr;
    std::optional<KeptPlace> stored_;
};

}  // namespace vantrel
