#pragma once
// The sky view window: the picture, the progress line and bar, and
// "Save image...". Made when opened from the View menu and destroyed when
// closed. It listens to the point table and the run's progress and reads the
// devices' positions four times a second; it keeps no state of the run. Its
// progress line ends with the pointing model's RMS once the model file has a
// fit; beside the bar it says which model is in use for pointing, if one is.
#include "platform/Observable.h"

#include <QWidget>
#include <utility>
#include <vector>

class QLabel;
class QProgressBar;
class QPushButton;
class QTimer;

namespace vantrel {

struct Context;
class SkyCanvas;
class WindowPlacer;
namespace model {
class LiveModel;
}

class SkyViewWindow : public QWidget {
    Q_OBJECT
public:
    SkyViewWindow(Context& ctx, model::LiveModel& model, QWidget* parent);
    ~SkyViewWindow() override;

    static constexpr int kRefreshMilliseconds = 250;

    SkyCanvas* canvas = nullptr;
    QLabel* lblProgress = nullptr;
    QLabel* lblModelInUse = nullptr;
    QProgressBar* barProgress = nullptr;
    QPushButton* cmdSaveImage = nullptr;

    // Brings the picture, the progress line and the bar up to date now.
    void refresh();

protected:
    void closeEvent(QCloseEvent* event) override;

private:
    Context& ctx_;
    model::LiveModel& model_;
    QTimer* tick_ = nullptr;
    // The first opening: beside the main window, not over it.
    WindowPlacer* placer_ = nullptr;
    Listeners::Id pointsListener_ = 0;
    Listeners::Id progressListener_ = 0;
    bool pictureStale_ = true;
    std::vector<std::pair<double, double>> shownOutline_;
    std::vector<std::pair<double, double>> shownSectors_;
};

}  // namespace vantrel
