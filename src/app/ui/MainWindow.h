#pragma once
// The main window's widgets. It places the controls, mirrors the core's
// MainWindowFields and forwards its events to the core's MainWindowCommands.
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
class MainWindowCommands;

class MainWindow : public QMainWindow {
    Q_OBJECT
public:
    MainWindow(Context& ctx, MainWindowCommands& logic);

    // The menu's shortcuts work in `window` too: the same actions, so that a
    // key is never claimed twice.
    void shareShortcuts(QWidget* window) const;

    // Client area in pixels (9630 x 4380 twips).
    static constexpr int kClientWidth = 642;
    static constexpr int kClientHeight = 292;

    QLabel* skyLabel = nullptr;
    QLabel* versionLabel = nullptr;
    QLabel* exposureLabel = nullptr;
    QLineEdit* exposure = nullptr;
    QScrollBar* exposureBar = nullptr;
    QLabel* binLabel = nullptr;
    QComboBox* binMode = nullptr;
    QPushButton* goToPoint = nullptr;
    QComboBox* pointChooser = nullptr;
    QPushButton* mapCurrent = nullptr;
    QLabel* statusLabel = nullptr;
    QPlainTextEdit* statusPane = nullptr;
    QLabel* errorsLabel = nullptr;
    QPlainTextEdit* errorsPane = nullptr;
    QPushButton* go = nullptr;
    QPushButton* pause = nullptr;
    QPushButton* stop = nullptr;
    QPushButton* exit = nullptr;
    QLabel* messageLine = nullptr;
    QTimer* settleTimer = nullptr;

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
    MainWindowCommands& logic_;
};

}  // namespace vantrel
