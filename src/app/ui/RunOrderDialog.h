#pragma once
// Options > Run order...: the shortest or the most informative visiting
// order, the settling time after a pier flip and the sigma at which a run
// may end early, and the solve while slewing to the next point, kept in the store's section "Run".
#include <QDialog>

class QCheckBox;
class QLabel;
class QLineEdit;

namespace vantrel {

class SettingsStore;

class RunOrderDialog : public QDialog {
public:
    RunOrderDialog(SettingsStore& store, QWidget* parent);

    QCheckBox* shortestOrder = nullptr;
    QCheckBox* informativeOrder = nullptr;
    QLineEdit* flipSettle = nullptr;
    QLineEdit* stopAtSigma = nullptr;
    QCheckBox* overlap = nullptr;
    QLabel* lblProblem = nullptr;

protected:
    // Shows what the store holds now.
    void showEvent(QShowEvent* event) override;

private:
    void save();

    SettingsStore& store_;
};

}  // namespace vantrel
