#pragma once
// The pointing-model window: the fitted terms, the report's words, the
// residual map on the sky view's dome and the residuals against hour angle
// and declination. A click on a point leaves it out of the fit or takes it
// back, and the fit is redone at once. "Suggest points..." shows where the
// next points should go; they can become the active list or a file. Made when opened from the View menu
// and destroyed when closed; while open it reads the model file again
// whenever it grows.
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

class FrmModel : public QWidget {
    Q_OBJECT
public:
    // Opened for the first time, it stands beside `neighbour` (the sky view)
    // when that is shown and has room beside it, else beside the main window.
    FrmModel(Context& ctx, model::LiveModel& model, QWidget* parent, const QWidget* neighbour);
    ~FrmModel() override;

    static constexpr int kRefreshMilliseconds = 250;

    QLabel* lblProblem = nullptr;
    QTableWidget* tblTerms = nullptr;
    QPlainTextEdit* txtNotes = nullptr;
    ResidualMapCanvas* map = nullptr;
    ResidualChart* chartHourAngle = nullptr;
    ResidualChart* chartDeclination = nullptr;
    QRadioButton* optBefore = nullptr;
    QRadioButton* optAfter = nullptr;
    QPushButton* cmdSaveReport = nullptr;
    QPushButton* cmdSaveImage = nullptr;
    QPushButton* cmdExportTpoint = nullptr;
    QPushButton* cmdSuggest = nullptr;
    QPushButton* cmdUseSuggested = nullptr;
    QPushButton* cmdSaveSuggested = nullptr;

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

    Context& ctx_;
    model::LiveModel& model_;
    QTimer* tick_ = nullptr;
    WindowPlacer* placer_ = nullptr;
    int shownGeneration_ = -1;
    // For the fit shown: a new fit clears them.
    SuggestedList suggested_;
};

}  // namespace vantrel
