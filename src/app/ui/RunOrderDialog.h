#pragma once
// Options > Run order...: the shortest visiting order and the settling time
// after a pier flip, kept in the store's section "Run".
#include <QDialog>

class QCheckBox;
class QLabel;
class QLineEdit;

namespace vantrel {

class SettingsStore;

class RunOrderDialog : public QDialog {
public:
    RunOrderDialog(SettingsStore& store, QWidget* parent);

    QCheckBox* chkShortestOrder = nullptr;
    QLineEdit* txtFlipSettle = nullptr;
    QLabel* lblProblem = nullptr;

protected:
    // Shows what the store holds now.
    void showEvent(QShowEvent* event) override;

private:
    void save();

    SettingsStore& store_;
};

}  // namespace vantrel
