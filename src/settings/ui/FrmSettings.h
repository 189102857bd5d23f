#pragma once
// The settings dialog's widgets: made hidden at start-up and kept to exit,
// bound to the core's SettingsFields, events forwarded to
// settings/SettingsDialog.h.
#include "platform/ui/FieldBinding.h"

#include <QDialog>

class QAction;
class QCheckBox;
class QComboBox;
class QGroupBox;
class QLineEdit;
class QMenuBar;
class QPushButton;
class QRadioButton;

namespace vantrel {

struct Context;

class FrmSettings : public QDialog {
    Q_OBJECT
public:
    FrmSettings(Context& ctx, QWidget* parent);

    // Area below the menu bar, in pixels (4590 x 6060 twips).
    static constexpr int kClientWidth = px(4590);
    static constexpr int kClientHeight = px(6060);

    QWidget* client = nullptr;
    QMenuBar* menuBar = nullptr;
    QLineEdit* txtNorthAngle = nullptr;
    QCheckBox* chkNAActive = nullptr;
    QPushButton* Command1 = nullptr;
    QLineEdit* txtNorthAngleLimit = nullptr;
    QLineEdit* txtNumStars = nullptr;
    QCheckBox* chkNumStarsActive = nullptr;
    QLineEdit* txtMaxStars = nullptr;
    QCheckBox* chkMaxStarsActive = nullptr;
    QLineEdit* Text7 = nullptr;
    QCheckBox* ST6Resize = nullptr;
    QLineEdit* Text4 = nullptr;
    QCheckBox* chkWaitForDome = nullptr;
    QLineEdit* txtSettleTime = nullptr;
    QCheckBox* chkVideo = nullptr;
    QLineEdit* txtImageScale = nullptr;
    QPushButton* Command7 = nullptr;
    QLineEdit* txtMeridianClearance = nullptr;
    QCheckBox* chkOnTop = nullptr;
    QComboBox* comboFilters = nullptr;
    QLineEdit* txtCancelTime = nullptr;
    QCheckBox* chkPark = nullptr;
    QCheckBox* chkAllowSubFrames = nullptr;
    QGroupBox* Frame1 = nullptr;
    QRadioButton* optHalf = nullptr;
    QRadioButton* optQtr = nullptr;
    QRadioButton* optCust = nullptr;
    QCheckBox* chkAutoDark = nullptr;
    QPushButton* Command3 = nullptr;
    QPushButton* Command2 = nullptr;

    QAction* file_versionSky = nullptr;
    QAction* file_setLog = nullptr;
    QAction* file_setCSV = nullptr;
    QAction* file_unmapped = nullptr;

protected:
    void keyPressEvent(QKeyEvent* event) override;

private:
    void buildControls();
    void buildMenu();
    void bindFields();
    void connectEvents();

    Context& ctx_;
};

}  // namespace vantrel
