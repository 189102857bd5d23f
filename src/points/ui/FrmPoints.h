#pragma once
// The point list dialog's widgets: made when the dialog opens, bound to the
// core's PointListFields, its events forwarded to points/PointListDialog.h.
#include "platform/ui/FieldBinding.h"

#include <QDialog>

class QCheckBox;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;

namespace vantrel {

struct Context;

class FrmPoints : public QDialog {
    Q_OBJECT
public:
    FrmPoints(Context& ctx, QWidget* parent);

    // Client area in pixels (6510 x 6135 twips).
    static constexpr int kClientWidth = px(6510);
    static constexpr int kClientHeight = px(6135);

    QLineEdit* txtDensity = nullptr;
    QLineEdit* txtLowALT = nullptr;
    QLineEdit* txtHighALT = nullptr;
    QLineEdit* txtInitRadius = nullptr;
    QLineEdit* txtLowAZ = nullptr;
    QLineEdit* txtHighAZ = nullptr;
    QCheckBox* chkInit = nullptr;
    QCheckBox* chkEastFirst = nullptr;
    QCheckBox* chkALTFirst = nullptr;
    QPushButton* cmdMakeList = nullptr;
    QPlainTextEdit* txtPoints = nullptr;
    QPushButton* Command2 = nullptr;
    QPushButton* Command1 = nullptr;
    QLabel* lblPrediction = nullptr;

protected:
    void keyPressEvent(QKeyEvent* event) override;

private:
    void buildControls();
    void bindFields();
    void connectEvents();

    Context& ctx_;
};

}  // namespace vantrel
