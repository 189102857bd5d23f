#pragma once
// The settings dialog's widgets: made hidden at start-up and kept to exit,
// bound to the core's SettingsFields, events forwarded to
// settings/SettingsDialogCommands.h.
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

class SettingsDialog : public QDialog {
    Q_OBJECT
public:
    SettingsDialog(Context& ctx, QWidget* parent);

    // Area below the menu bar, in pixels (4590 x 6060 twips).
    static constexpr int kClientWidth = px(4590);
    static constexpr int kClientHeight = px(6060);

    QWidget* client = nullptr;
    QMenuBar* menuBar = nullptr;
    QLineEdit* northAngle = nullptr;
    QCheckBox* checkNorthAngle = nullptr;
    QPushButton* getNorthAngle = nullptr;
    QLineEdit* northAngleLimit = nullptr;
    QLineEdit* minStars = nullptr;
    QCheckBox* checkMinStars = nullptr;
    QLineEdit* maxStars = nullptr;
    QCheckBox* checkMaxStars = nullptr;
    QLineEdit* passes = nullptr;
    QCheckBox* ST6Resize = nullptr;
    QLineEdit* errorLimit = nullptr;
    QCheckBox* waitForDome = nullptr;
    QLineEdit* settleTime = nullptr;
    QCheckBox* confirmEachImage = nullptr;
    QLineEdit* imageScale = nullptr;
    QPushButton* getImageScale = nullptr;
    QLineEdit* meridianClearance = nullptr;
    QCheckBox* onTop = nullptr;
    QComboBox* filters = nullptr;
    QLineEdit* cancelTime = nullptr;
    QCheckBox* parkWhenDone = nullptr;
    QCheckBox* allowSubframes = nullptr;
    QGroupBox* subframeSize = nullptr;
    QRadioButton* subframeHalf = nullptr;
    QRadioButton* subframeQuarter = nullptr;
    QRadioButton* subframeCustom = nullptr;
    QCheckBox* autoDark = nullptr;
    QPushButton* cancel = nullptr;
    QPushButton* done = nullptr;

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
