#pragma once
// The sky view window: the picture, the progress line and bar, and
// "Save image...". Made when opened from the View menu and destroyed when
// closed. It listens to the point table and the run's progress and reads the
// devices' positions four times a second; it keeps no state of the run.
#include "platform/Observable.h"
#include "sky/SkyViewPlacement.h"

#include <QWidget>
#include <optional>
#include <utility>
#include <vector>

class QLabel;
class QProgressBar;
class QPushButton;
class QTimer;

namespace vantrel {

struct Context;
class SkyCanvas;

class FrmSky : public QWidget {
    Q_OBJECT
public:
    FrmSky(Context& ctx, QWidget* parent);
    ~FrmSky() override;

    static constexpr int kRefreshMilliseconds = 250;

    SkyCanvas* canvas = nullptr;
    QLabel* lblProgress = nullptr;
    QProgressBar* barProgress = nullptr;
    QPushButton* cmdSaveImage = nullptr;

    // Brings the picture, the progress line and the bar up to date now.
    void refresh();

protected:
    void closeEvent(QCloseEvent* event) override;
    void moveEvent(QMoveEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    void placeAsStored();
    // The first opening: beside the main window, not over it.
    void placeBesideMainWindow();
    void saveGeometrySoon();
    void saveGeometryNow();
    WindowGeometry currentGeometry() const;

    Context& ctx_;
    QTimer* tick_ = nullptr;
    QTimer* geometrySave_ = nullptr;
    Listeners::Id pointsListener_ = 0;
    Listeners::Id progressListener_ = 0;
    bool pictureStale_ = true;
    std::vector<std::pair<double, double>> shownOutline_;
    std::vector<std::pair<double, double>> shownSectors_;
    std::optional<WindowGeometry> storedGeometry_;
};

}  // namespace vantrel
