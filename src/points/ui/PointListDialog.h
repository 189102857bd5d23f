#pragma once
// The point list dialog's widgets: made when the dialog opens, bound to the
// core's PointListFields, its events forwarded to points/PointListDialogCommands.h.
#include "platform/ui/FieldBinding.h"

#include <QDialog>

class QCheckBox;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;

namespace vantrel {

struct Context;

class PointListDialog : public QDialog {
    Q_OBJECT
public:
    PointListDialog(Context& ctx, QWidget* parent);

    // Client area in pixels (6510 x 6135 twips).
    static constexpr int kClientWidth = px(6510);
    static constexpr int kClientHeight = px(6135);

    QLineEdit* density = nullptr;
    QLineEdit* lowAltitude = nullptr;
    QLineEdit* highAltitude = nullptr;
    QLineEdit* clusterRadius = nullptr;
    QLineEdit* lowAzimuth = nullptr;
    QLineEdit* highAzimuth = nullptr;
    QCheckBox* startWithCluster = nullptr;
    QCheckBox* eastFirst = nullptr;
    QCheckBox* altitudeFirst = nullptr;
    QPushButton* makeList = nullptr;
    QPlainTextEdit* listView = nullptr;
    QPushButton* saveToFile = nullptr;
    QPushButton* done = nullptr;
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
