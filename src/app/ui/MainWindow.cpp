#include "app/ui/MainWindow.h"

#include "app/MainWindowCommands.h"
#include "config/Output.h"
#include "model/ModelWindowCommands.h"
#include "platform/ui/FieldBinding.h"
#include "platform/ui/WidgetPlacement.h"
#include "run/MappingRun.h"
#include "run/SinglePoint.h"
#include "sky/SkyViewWindowCommands.h"
#include "state/Context.h"

#include <QAction>
#include <QCloseEvent>
#include <QComboBox>
#include <QFrame>
#include <QLabel>
#include <QLineEdit>
#include <QMenuBar>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScrollBar>
#include <QShortcut>
#include <QTimer>

namespace vantrel {

MainWindow::MainWindow(Context& ctx, MainWindowCommands& logic)
    : QMainWindow(nullptr, Qt::Window | Qt::WindowTitleHint | Qt::WindowSystemMenuHint | Qt::WindowMinimizeButtonHint |
                               Qt::WindowCloseButtonHint),
      ctx_(ctx),
      logic_(logic) {
    setObjectName("frmStart");
    auto* client = new QWidget(this);
    client->setFixedSize(kClientWidth, kClientHeight);
    setCentralWidget(client);
    buildControls(client);
    buildMenus();
    // The menu bar's height is only right once the menus exist.
    setFixedSize(kClientWidth, kClientHeight + menuBar()->sizeHint().height());
    bindFields();
    // The buttons were drawn for a narrower face: theirs is the largest that
    // leaves every caption clear of its edges.
    fitFace({goToPoint, mapCurrent, go, pause, stop, exit}, font().pointSizeF());
    connectEvents();
}

void MainWindow::buildControls(QWidget* client) {
    skyLabel = place<QLabel>(client, twips(240, 120, 6135, 375), "lblSky");
    skyLabel->setAlignment(Qt::AlignCenter);
    QFont title = skyLabel->font();
    title.setPointSize(12);
    title.setBold(true);
    skyLabel->setFont(title);

    versionLabel = place<QLabel>(client, twips(7860, 240, 1635, 255), "lblVersion");
    versionLabel->setAlignment(Qt::AlignRight | Qt::AlignVCenter);

    auto* line1 = place<QFrame>(client, QRect(px(60), px(540) - 1, px(9480) - px(60), 2), "Line1");
    line1->setFrameShape(QFrame::HLine);
    line1->setFrameShadow(QFrame::Sunken);

    exposureLabel = boldLabel(client, twips(180, 840, 1200, 255), "Label6", "Exposure");
    exposureLabel->setToolTip("Exposure time");
    exposure = place<QLineEdit>(client, twips(1440, 780, 975, 315), "Text5");
    exposureBar = place<QScrollBar>(client, twips(2400, 780, 255, 315), "VScroll1");
    exposureBar->setOrientation(Qt::Vertical);
    exposureBar->setRange(1, 300);
    exposureBar->setSingleStep(1);
    exposureBar->setPageStep(1);

    binLabel = boldLabel(client, twips(2880, 840, 1050, 255), "Label7", "Bin mode");
    binLabel->setToolTip("Bin mode of the mapping exposures");
    binMode = place<QComboBox>(client, twips(3960, 780, 975, 315), "comboBin");
    binMode->setEditable(true);
    binMode->setInsertPolicy(QComboBox::NoInsert);

    goToPoint = button(client, twips(5280, 780, 1095, 315), "Command10", "Go to the ponit shown at right");
    pointChooser = place<QComboBox>(client, twips(6480, 780, 1935, 315), "Combo1");
    pointChooser->setEditable(true);
    pointChooser->setInsertPolicy(QComboBox::NoInsert);
    widenListToEntries(pointChooser);
    mapCurrent = button(client, twips(8640, 780, 795, 315), "Command1", "Map at current telescope location");

    statusLabel = place<QLabel>(client, twips(180, 1320, 4755, 255), "Label2");
    statusPane = pane(client, twips(180, 1560, 4755, 2295), "txtStatus", "Shows each step as it is completed");
    errorsLabel = place<QLabel>(client, twips(5220, 1320, 3195, 255), "Label3");
    errorsPane = pane(client, twips(5220, 1560, 3195, 2295), "txtErrors", "Shows complete text of each error");
    QFont arial("Arial");
    arial.setPointSizeF(8.25);
    errorsPane->setFont(arial);

    go = button(client, twips(8640, 1560, 795, 555), "Command2", "Start the mapping run");
    pause = button(client, twips(8640, 2400, 795, 375), "cmdPause");
    stop = button(client, twips(8640, 2940, 795, 375), "Command4", "Cancel the mapping run");
    exit = button(client, twips(8640, 3480, 795, 375), "Command3", "Esit the program");

    messageLine = place<QLabel>(client, twips(180, 4020, 9255, 255), "lblMsg");
    messageLine->setFrameShape(QFrame::Box);
    messageLine->setFrameShadow(QFrame::Plain);

    settleTimer = new QTimer(this);
    settleTimer->setObjectName("timerSettle");
}

namespace {

// Every menu item once: its menu, widget, core state, caption, shortcut and handler.
struct MenuEntry {
    const char* menu;
    QAction* MainWindow::*action;
    MenuItemState MainWindowFields::*state;
    const char* name;
    const char* text;
    const char* keys;
    bool checkable;
    void (*handler)(Context&, MainWindowCommands&);
};

const MenuEntry kMenuEntries[] = {
    {"&File", &MainWindow::file_input, &MainWindowFields::file_input, "file_input", "Select input file", "Ctrl+I",
     false, [](Context&, MainWindowCommands& logic) { logic.selectInputFile(); }},
    {"&File", &MainWindow::file_save_unmapped, &MainWindowFields::file_save_unmapped, "file_save_unmapped",
     "Save unmapped points to file", "", false, [](Context&, MainWindowCommands& logic) { logic.saveUnmapped(); }},
    {"&File", &MainWindow::file_export_horizon, &MainWindowFields::file_export_horizon, "file_export_horizon",
     "Export horizon...", "", false, [](Context&, MainWindowCommands& logic) { logic.exportHorizon(); }},
    {"&File", &MainWindow::file_exit, &MainWindowFields::file_exit, "file_exit", "Exit", "Ctrl+X", false,
     [](Context&, MainWindowCommands& logic) { logic.fileExit(); }},
    {"&Edit", &MainWindow::edit_copy, &MainWindowFields::edit_copy, "edit_copy", "Copy", "", false,
     [](Context&, MainWindowCommands& logic) { logic.copyPanes(); }},
    {"&Options", &MainWindow::options_settings, &MainWindowFields::options_settings, "options_settings", "Set Defaults",
     "Ctrl+D", false,
     [](Context&, MainWindowCommands& logic) { logic.openDialog(WindowId::Settings, "Defaults have been saved."); }},
    {"&Options", &MainWindow::options_run_order, &MainWindowFields::options_run_order, "options_run_order",
     "Run order...", "", false, [](Context&, MainWindowCommands& logic) { logic.openDialog(WindowId::RunOrder, ""); }},
    {"&Options", &MainWindow::option_Sky6, &MainWindowFields::option_Sky6, "option_Sky6", "Use TheSky version 6", "",
     true, [](Context&, MainWindowCommands& logic) { logic.toggleSky6(); }},
    {"&Tools", &MainWindow::tools_points, &MainWindowFields::tools_points, "tools_points", "Make points list", "Ctrl+P",
     false,
     [](Context&, MainWindowCommands& logic) {
         logic.openDialog(WindowId::PointList, "Points list created and active.");
     }},
    {"&Tools", &MainWindow::tools_limits, &MainWindowFields::tools_limits, "tools_limits", "Set Limits", "Ctrl+L",
     false, [](Context&, MainWindowCommands& logic) { logic.openDialog(WindowId::Limits, "Limits have been set."); }},
    {"&View", &MainWindow::view_sky, &MainWindowFields::view_sky, "view_sky", "Sky view", "Ctrl+K", true,
     [](Context& ctx, MainWindowCommands&) { toggleSkyView(ctx); }},
    {"&View", &MainWindow::view_model, &MainWindowFields::view_model, "view_model", "Pointing model", "Ctrl+M", true,
     [](Context& ctx, MainWindowCommands&) { toggleModelWindow(ctx); }},
};

}  // namespace

void MainWindow::buildMenus() {
    QMenu* menu = nullptr;
    for (const MenuEntry& e : kMenuEntries) {
        if (!menu || menu->title() != e.menu) menu = menuBar()->addMenu(e.menu);
        QAction* action = menu->addAction(e.text);
        action->setObjectName(e.name);
        if (*e.keys) action->setShortcut(QKeySequence(e.keys));
        action->setCheckable(e.checkable);
        this->*e.action = action;
    }
}

void MainWindow::shareShortcuts(QWidget* window) const {
    // Exit stays the main window's: Ctrl+X in a view must not end the program
    // (and a run with it) for a user who meant to close the view.
    for (const MenuEntry& e : kMenuEntries)
        if (*e.keys && e.action != &MainWindow::file_exit) window->addAction(this->*e.action);
}

void MainWindow::bindFields() {
    MainWindowFields& f = ctx_.main;
    bindTitle(this, f.caption);
    bindText(skyLabel, f.skyLabel);
    bindText(versionLabel, f.versionLabel);
    bindText(exposure, f.exposure);
    bindUpwardScrollBar(exposureBar, f.exposureBar);
    bindCombo(binMode, f.binMode);
    bindButton(goToPoint, f.goToPoint);
    bindCombo(pointChooser, f.pointChooser);
    bindButton(mapCurrent, f.mapCurrent);
    bindText(statusLabel, f.statusLabel);
    bindPane(statusPane, f.statusPane);
    bindText(errorsLabel, f.errorsLabel);
    bindPane(errorsPane, f.errorsPane);
    bindButton(go, f.go);
    bindButton(pause, f.pause);
    bindButton(stop, f.stop);
    bindButton(exit, f.exit);
    bindText(messageLine, f.messageLine);
    bindTimer(settleTimer, f.settleTimer);
    for (const MenuEntry& e : kMenuEntries) bindAction(this->*e.action, f.*e.state);
}

template <class Handler>
void MainWindow::guarded(Handler handler) {
    runGuarded(ctx_, handler);
}

void MainWindow::connectEvents() {
    connect(go, &QPushButton::clicked, this, [this] { guarded([this] { goClicked(ctx_); }); });
    connect(mapCurrent, &QPushButton::clicked, this, [this] { guarded([this] { mapCurrentPosition(ctx_); }); });
    connect(goToPoint, &QPushButton::clicked, this, [this] { guarded([this] { vantrel::goToPoint(ctx_); }); });
    connect(pause, &QPushButton::clicked, this, [this] { guarded([this] { logic_.pauseClicked(); }); });
    connect(stop, &QPushButton::clicked, this, [this] { guarded([this] { logic_.stopClicked(); }); });
    connect(exit, &QPushButton::clicked, this, [this] { guarded([this] { logic_.exitClicked(); }); });
    connect(settleTimer, &QTimer::timeout, this, [this] { logic_.settleTimerTick(); });
    for (const MenuEntry& e : kMenuEntries) {
        QAction* action = this->*e.action;
        connect(action, &QAction::triggered, this, [this, action, &e] {
            // A check mark is the core's to set, not the click's.
            if (e.checkable) action->setChecked((ctx_.main.*e.state).checked.get());
            guarded([this, &e] { e.handler(ctx_, logic_); });
        });
    }

    // GO is the default button (Enter), Stop the cancel button (Esc).
    auto clickWhenEnabled = [](QPushButton* target) {
        return [target] {
            if (target->isEnabled()) target->animateClick();
        };
    };
    for (int key : {Qt::Key_Return, Qt::Key_Enter})
        connect(new QShortcut(QKeySequence(key), this), &QShortcut::activated, this, clickWhenEnabled(go));
    connect(new QShortcut(QKeySequence(Qt::Key_Escape), this), &QShortcut::activated, this, clickWhenEnabled(stop));
}

void MainWindow::closeEvent(QCloseEvent* event) {
    guarded([this] { logic_.closing(); });
    event->accept();
}

bool MainWindow::event(QEvent* event) {
    if (event->type() == QEvent::WindowActivate) guarded([this] { logic_.activated(); });
    return QMainWindow::event(event);
}

}  // namespace vantrel
