#pragma once
// The horizon limits editor's window: draws the chart, the core's lines,
// markers and bars, and forwards presses, drops and keypad keys to
// limits/LimitsDialogCommands.h. Positions come from the core in twips.
#include "platform/ui/FieldBinding.h"

#include <QDialog>
#include <map>

class QFrame;
class QLabel;
class QPushButton;

namespace vantrel {

struct Context;

class LimitsDialog : public QDialog {
    Q_OBJECT
public:
    LimitsDialog(Context& ctx, QWidget* parent);
    ~LimitsDialog() override;

    // Client area in pixels (11400 x 5415 twips).
    static constexpr int kClientWidth = px(11400);
    static constexpr int kClientHeight = px(5415);

    // False when the profile could not be loaded; the window must not show.
    bool opened() const { return opened_; }

    // The marker widget numbered `number`, or null.
    QLabel* marker(int number) const;

    QLabel* lblStatus = nullptr;
    QLabel* lblClick = nullptr;
    QPushButton* cmdClear = nullptr;
    QPushButton* cmdCancel = nullptr;
    QPushButton* cmdDone = nullptr;
    QPushButton* cmdImport = nullptr;
    QPushButton* cmdExport = nullptr;
    QPushButton* cmdAddMount = nullptr;
    QFrame* frmazLowLimit = nullptr;
    QFrame* frmazHighLimit = nullptr;

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void buildControls();
    void bindFields();
    void showMarkers();
    // Forwards a keypad plus or minus; false for any other key.
    bool keypadKey(QKeyEvent* event);

    Context& ctx_;
    bool opened_ = false;
    std::map<int, QLabel*> markers_;
};

}  // namespace vantrel
