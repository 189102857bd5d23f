#pragma once
// The pointing-model window: the fitted terms, the report's words, the
// residual map on the sky view's dome and the residuals against hour angle
// and declination. A click on a point leaves it out of the fit or takes it
// back, and the fit is redone at once. "Suggest points..." shows where the
// next points should go and the largest sigma predicted with them; they can
// become the active list or a file. Made when opened from the View menu
// and destroyed when closed; while open it reads the model file again
// whenever it grows. It puts the fit in use for pointing or stops using it,
// runs the pointing check, and shows the model in use and the last check.
#include "model/ModelWindowCommands.h"
#include "model/SuggestCommands.h"

#include <QWidget>
#include <cstddef>
#include <vector>

class QLabel;
class QPlainTextEdit;
class QPushButton;
class QRadioButton;
class QTableWidget;
class QTimer;

namespace vantrel {

struct Context;
class ResidualChart;
class ResidualMapCanvas;
class WindowPlacer;
namespace model {
class LiveModel;
}

class ModelWindow : public QWidget {
    Q_OBJECT
public:
    // Opened for the first time, it stands beside `neighbour` (the sky view)
    // when that is shown and has room beside it, else beside the main window.
    ModelWindow(Context& ctx, model::LiveModel& model, QWidget* parent, const QWidget* neighbour);
    ~ModelWindow() override;

    static constexpr int kRefreshMilliseconds = 250;

    QLabel* lblProblem = nullptr;
    QTableWidget* tblTerms = nullptr;
    QPlainTextEdit* notes = nullptr;
    ResidualMapCanvas* map = nullptr;
    ResidualChart* chartHourAngle = nullptr;
    ResidualChart* chartDeclination = nullptr;
    QRadioButton* showBefore = nullptr;
    QRadioButton* showAfter = nullptr;
    QPushButton* cmdSaveReport = nullptr;
    QPushButton* cmdSaveImage = nullptr;
    QPushButton* cmdExportTpoint = nullptr;
    QPushButton* cmdSuggest = nullptr;
    QPushButton* cmdUseSuggested = nullptr;
    QPushButton* cmdSaveSuggested = nullptr;
    QPushButton* cmdUseForPointing = nullptr;
    QPushButton* cmdStopUsing = nullptr;
    QPushButton* cmdCheckPointing = nullptr;
    QLabel* lblModelInUse = nullptr;
    QLabel* lblCheck = nullptr;
    QLabel* lblSuggestion = nullptr;

    // Reads the model file if it changed and shows the latest fit.
    void refresh();

protected:
    void closeEvent(QCloseEvent* event) override;

private:
    void showFit();
    void showResiduals();
    void pointPicked(std::size_t sample);
    void suggest();
    void showSuggestions(SuggestedList list);
    void enableSuggestionButtons();
    // The model in use and, when it changed, the last check.
    void showPointing();
    void showCheck();
    void checkPointingClicked();

    Context& ctx_;
    model::LiveModel& model_;
    QTimer* tick_ = nullptr;
    WindowPlacer* placer_ = nullptr;
    int shownGeneration_ = -1;
    // For the fit shown: a new fit clears them.
    SuggestedList suggested_;
    LastCheck lastCheck_;
    // A check from this window is shown when it ends, not half done.
    bool checking_ = false;
};

}  // namespace vantrel
