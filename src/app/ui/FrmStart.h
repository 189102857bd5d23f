#pragma once
// The main window's widgets. It places the controls, mirrors the core's
// MainWindowFields and forwards its events to the core's MainWindow.
#include <QMainWindow>

class QAction;
class QComboBox;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QScrollBar;
class QTimer;

namespace vantrel {

struct Context;
class MainWindow;

class FrmStart : public QMainWindow {
    Q_OBJECT
public:
    FrmStart(Context& ctx, MainWindow& logic);

    // The menu's shortcuts work in `window` too: the same actions, so that a
    // key is never claimed twice.
    void shareShortcuts(QWidget* window) const;

    // Client area in pixels (9630 x 4380 twips).
    static constexpr int kClientWidth = 642;
    static constexpr int kClientHeight = 292;

    QLabel* lblSky = nullptr;
    QLabel* lblVersion = nullptr;
    QLabel* Label6 = nullptr;
    QLineEdit* Text5 = nullptr;
    QScrollBar* VScroll1 = nullptr;
    QLabel* Label7 = nullptr;
    QComboBox* comboBin = nullptr;
    QPushButton* Command10 = nullptr;
    QComboBox* Combo1 = nullptr;
    QPushButton* Command1 = nullptr;
    QLabel* Label2 = nullptr;
    QPlainTextEdit* txtStatus = nullptr;
    QLabel* Label3 = nullptr;
    QPlainTextEdit* txtErrors = nullptr;
    QPushButton* Command2 = nullptr;
    QPushButton* cmdPause = nullptr;
    QPushButton* Command4 = nullptr;
    QPushButton* Command3 = nullptr;
    QLabel* lblMsg = nullptr;
    QTimer* timerSettle = nullptr;

    QAction* file_input = nullptr;
    QAction* file_save_unmapped = nullptr;
    QAction* file_export_horizon = nullptr;
    QAction* file_exit = nullptr;
    QAction* edit_copy = nullptr;
    QAction* options_settings = nullptr;
    QAction* options_run_order = nullptr;
    QAction* option_Sky6 = nullptr;
    QAction* tools_points = nullptr;
    QAction* tools_limits = nullptr;
    QAction* view_sky = nullptr;
    QAction* view_model = nullptr;

protected:
    void closeEvent(QCloseEvent* event) override;
    bool event(QEvent* event) override;

private:
    void buildControls(QWidget* client);
    void buildMenus();
    void bindFields();
    void connectEvents();
    // Runs a handler of the core; a failure shows the standard error box.
    template <class Handler>
    void guarded(Handler handler);

    Context& ctx_;
    MainWindow& logic_;
};

}  // namespace vantrel
