#include "app/ui/FrmStart.h"

#include "app/MainWindow.h"
#include "config/Output.h"
#include "model/ModelWindowCommands.h"
#include "platform/ui/FieldBinding.h"
#include "platform/ui/WidgetPlacement.h"
#include "run/MappingRun.h"
#include "run/SinglePoint.h"
#include "sky/SkyViewCommands.h"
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

FrmStart::FrmStart(Context& ctx, MainWindow& logic)
    : QMainWindow(nullptr, Qt::Window | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                               Qt::WindowMinimizeButtonHint | Qt::WindowCloseButtonHint),
      ctx_(ctx), logic_(logic) {
    setObjectName("frmStart");
    auto* client = new QWidget(this);
    // The window cannot be resized: controls sit at fixed coordinates with no layout to move them.
    client->setFixedSize(kClientWidth, kClientHeight);
    setCentralWidget(client);
    buildControls(client);
    buildMenus();
    // The menu bar's height is only right once the menus exist.
    setFixedSize(kClientWidth, kClientHeight + menuBar()->sizeHint().height());
    bindFields();
    // The buttons were drawn for a narrower face: theirs is the largest that
    // leaves every caption clear of its edges.
    fitFace({Command10, Command1, Command2, cmdPause, Command4, Command3}, font().pointSizeF());
    connectEvents();
}

void FrmStart::buildControls(QWidget* client) {
    lblSky = place<QLabel>(client, twips(240, 120, 6135, 375), "lblSky");
    lblSky->setAlignment(Qt::AlignCenter);
    QFont title = lblSky->font();
    title.setPointSize(12);
    title.setBold(true);
    lblSky->setFont(title);

    lblVersion = place<QLabel>(client, twips(7860, 240, 1635, 255), "lblVersion");
    lblVersion->setAlignment(Qt::AlignRight | Qt::AlignVCenter);

    auto* line1 = place<QFrame>(client, QRect(px(60), px(540) - 1, px(9480) - px(60), 2), "Line1");
    line1->setFrameShape(QFrame::HLine);
    line1->setFrameShadow(QFrame::Sunken);

    Label6 = boldLabel(client, twips(180, 840, 1200, 255), "Label6", "Exposure");
    Label6->setToolTip("Exposure time");
    Text5 = place<QLineEdit>(client, twips(1440, 780, 975, 315), "Text5");
    VScroll1 = place<QScrollBar>(client, twips(2400, 780, 255, 315), "VScroll1");
    VScroll1->setOrientation(Qt::Vertical);
    VScroll1->setRange(1, 300);
    VScroll1->setSingleStep(1);
    VScroll1->setPageStep(1);

    Label7 = boldLabel(client, twips(2880, 840, 1050, 255), "Label7", "Bin mode");
    Label7->setToolTip("Bin mode of the mapping exposures");
    comboBin = place<QComboBox>(client, twips(3960, 780, 975, 315), "comboBin");
    comboBin->setEditable(true);
    comboBin->setInsertPolicy(QComboBox::NoInsert);

    Command10 = button(client, twips(5280, 780, 1095, 315), "Command10", "Go to the ponit shown at right");
    Combo1 = place<QComboBox>(client, twips(6480, 780, 1935, 315), "Combo1");
    Combo1->setEditable(true);
    Combo1->setInsertPolicy(QComboBox::NoInsert);
    widenListToEntries(Combo1);
    Command1 = button(client, twips(8640, 780, 795, 315), "Command1", "Map at current telescope location");

    Label2 = place<QLabel>(client, twips(180, 1320, 4755, 255), "Label2");
    txtStatus = pane(client, twips(180, 1560, 4755, 2295), "txtStatus", "Shows each step as it is completed");
    Label3 = place<QLabel>(client, twips(5220, 1320, 3195, 255), "Label3");
    txtErrors = pane(client, twips(5220, 1560, 3195, 2295), "txtErrors", "Shows complete text of each error");
    QFont arial("Arial");
    arial.setPointSizeF(8.25);
    txtErrors->setFont(arial);

    Command2 = button(client, twips(8640, 1560, 795, 555), "Command2", "Start the mapping run");
    cmdPause = button(client, twips(8640, 2400, 795, 375), "cmdPause");
    Command4 = button(client, twips(8640, 2940, 795, 375), "Command4", "Cancel the mapping run");
    Command3 = button(client, twips(8640, 3480, 795, 375), "Command3", "Esit the program");

    lblMsg = place<QLabel>(client, twips(180, 4020, 9255, 255), "lblMsg");
    lblMsg->setFrameShape(QFrame::Box);
    lblMsg->setFrameShadow(QFrame::Plain);

    timerSettle = new QTimer(this);
    timerSettle->setObjectName("timerSettle");
}

namespace {

// Every menu item once: its menu, widget, core state, caption, shortcut and handler.
struct MenuEntry {
    // Entries of one menu must stand together in the table, because buildMenus starts a new menu
    // whenever this title changes.
    const char* menu;
    // A pointer to member, not to an action: the table exists before any window, and each window
    // applies it to itself.
    QAction* FrmStart::*action;
    // Likewise names a field of the core's state, looked up in ctx_.main when the action is bound
    // or clicked.
    MenuItemState MainWindowFields::*state;
    const char* name;
    const char* text;
    // An empty text means no shortcut.
    const char* keys;
    bool checkable;
    // A plain function pointer, so the lambdas in the table cannot capture anything and get the
    // context and the logic as arguments.
    void (*handler)(Context&, MainWindow&);
};

// Table order is menu order. A new item needs its row here plus the two members it points to;
// creating, binding and connecting then follow without further code. The array lasts for the whole
// program, which lets the click handlers keep references to its rows.
const MenuEntry kMenuEntries[] = {
    {"&File", &FrmStart::file_input, &MainWindowFields::file_input, "file_input", "Select input file", "Ctrl+I",
     false, [](Context&, MainWindow& logic) { logic.selectInputFile(); }},
    {"&File", &FrmStart::file_save_unmapped, &MainWindowFields::file_save_unmapped, "file_save_unmapped",
     "Save unmapped points to file", "", false, [](Context&, MainWindow& logic) { logic.saveUnmapped(); }},
    {"&File", &FrmStart::file_export_horizon, &MainWindowFields::file_export_horizon, "file_export_horizon",
     "Export horizon...", "", false, [](Context&, MainWindow& logic) { logic.exportHorizon(); }},
    {"&File", &FrmStart::file_exit, &MainWindowFields::file_exit, "file_exit", "Exit", "Ctrl+X", false,
     [](Context&, MainWindow& logic) { logic.fileExit(); }},
    {"&Edit", &FrmStart::edit_copy, &MainWindowFields::edit_copy, "edit_copy", "Copy", "", false,
     [](Context&, MainWindow& logic) { logic.copyPanes(); }},
    {"&Options", &FrmStart::options_settings, &MainWindowFields::options_settings, "options_settings",
     "Set Defaults", "Ctrl+D", false,
     [](Context&, MainWindow& logic) { logic.openDialog(WindowId::Settings, "Defaults have been saved."); }},
    {"&Options", &FrmStart::options_run_order, &MainWindowFields::options_run_order, "options_run_order",
     "Run order...", "", false, [](Context&, MainWindow& logic) { logic.openDialog(WindowId::RunOrder, ""); }},
    {"&Options", &FrmStart::option_Sky6, &MainWindowFields::option_Sky6, "option_Sky6", "Use TheSky version 6", "",
     true, [](Context&, MainWindow& logic) { logic.toggleSky6(); }},
    {"&Tools", &FrmStart::tools_points, &MainWindowFields::tools_points, "tools_points", "Make points list",
     "Ctrl+P", false,
     [](Context&, MainWindow& logic) { logic.openDialog(WindowId::PointList, "Points list created and active."); }},
    {"&Tools", &FrmStart::tools_limits, &MainWindowFields::tools_limits, "tools_limits", "Set Limits", "Ctrl+L",
     false, [](Context&, MainWindow& logic) { logic.openDialog(WindowId::Limits, "Limits have been set."); }},
    {"&View", &FrmStart::view_sky, &MainWindowFields::view_sky, "view_sky", "Sky view", "Ctrl+K", true,
     [](Context& ctx, MainWindow&) { toggleSkyView(ctx); }},
    {"&View", &FrmStart::view_model, &MainWindowFields::view_model, "view_model", "Pointing model", "Ctrl+M", true,
     [](Context& ctx, MainWindow&) { toggleModelWindow(ctx); }},
};

}  // namespace

void FrmStart::buildMenus() {
    QMenu* menu = nullptr;
    for (const MenuEntry& e : kMenuEntries) {
        // Compares with the menu opened last, not with all menus: the four "&File" rows share one
        // menu, and the "&Edit" row after them opens the next. A later stray "&File" row would
        // make a second File menu.
        if (!menu || menu->title() != e.menu) menu = menuBar()->addMenu(e.menu);
        QAction* action = menu->addAction(e.text);
        action->setObjectName(e.name);
        if (*e.keys) action->setShortcut(QKeySequence(e.keys));
        action->setCheckable(e.checkable);
        // Stores the action in the window's own member, which bindFields and connectEvents read
        // afterwards.
        this->*e.action = action;
    }
}

void FrmStart::shareShortcuts(QWidget* window) const {
    // Exit stays the main window's: Ctrl+X in a view must not end the program
    // (and a run with it) for a user who meant to close the view.
    for (const MenuEntry& e : kMenuEntries)
        if (*e.keys && e.action != &FrmStart::file_exit) window->addAction(this->*e.action);
}

// Pairs each widget with the core field of the same name. It has to run after buildControls and
// buildMenus, since the pointers passed here are set there.
void FrmStart::bindFields() {
    MainWindowFields& f = ctx_.main;
    bindTitle(this, f.caption);
    bindText(lblSky, f.lblSky);
    bindText(lblVersion, f.lblVersion);
    bindText(Text5, f.Text5);
    bindUpwardScrollBar(VScroll1, f.VScroll1);
    bindCombo(comboBin, f.comboBin);
    bindButton(Command10, f.Command10);
    bindCombo(Combo1, f.Combo1);
    bindButton(Command1, f.Command1);
    bindText(Label2, f.Label2);
    bindPane(txtStatus, f.txtStatus);
    bindText(Label3, f.Label3);
    bindPane(txtErrors, f.txtErrors);
    bindButton(Command2, f.Command2);
    bindButton(cmdPause, f.cmdPause);
    bindButton(Command4, f.Command4);
    bindButton(Command3, f.Command3);
    bindText(lblMsg, f.lblMsg);
    bindTimer(timerSettle, f.timerSettle);
    for (const MenuEntry& e : kMenuEntries) bindAction(this->*e.action, f.*e.state);
}

// Sends button, menu and window events through runGuarded with this window's context, so they
// share one way of being run. A new handler should go through it too.
template <class Handler>
void FrmStart::guarded(Handler handler) {
    runGuarded(ctx_, handler);
}

void FrmStart::connectEvents() {
    connect(Command2, &QPushButton::clicked, this, [this] { guarded([this] { goClicked(ctx_); }); });
    connect(Command1, &QPushButton::clicked, this, [this] { guarded([this] { mapCurrentPosition(ctx_); }); });
    connect(Command10, &QPushButton::clicked, this, [this] { guarded([this] { goToPoint(ctx_); }); });
    connect(cmdPause, &QPushButton::clicked, this, [this] { guarded([this] { logic_.pauseClicked(); }); });
    connect(Command4, &QPushButton::clicked, this, [this] { guarded([this] { logic_.stopClicked(); }); });
    connect(Command3, &QPushButton::clicked, this, [this] { guarded([this] { logic_.exitClicked(); }); });
    connect(timerSettle, &QTimer::timeout, this, [this] { logic_.settleTimerTick(); });
    for (const MenuEntry& e : kMenuEntries) {
        QAction* action = this->*e.action;
        // Qt flips a checkable action before it sends triggered. The mark is therefore put back to
        // the core's value first, and the handler then decides: a click on an unchecked "Sky view"
        // is set back to unchecked before toggleSkyView runs. The row is captured by reference,
        // which holds because the table is static.
        connect(action, &QAction::triggered, this, [this, action, &e] {
            // A check mark is the core's to set, not the click's.
            if (e.checkable) action->setChecked((ctx_.main.*e.state).checked.get());
            guarded([this, &e] { e.handler(ctx_, logic_); });
        });
    }

    // GO is the default button (Enter), Stop the cancel button (Esc).
    auto clickWhenEnabled = [](QPushButton* target) {
        // animateClick presses the button as the mouse would, so the key takes the same guarded
        // path through clicked. A disabled button ignores its key.
        return [target] {
            if (target->isEnabled()) target->animateClick();
        };
    };
    // Qt tells the main Return key from the keypad's Enter, so each needs its own shortcut.
    for (int key : {Qt::Key_Return, Qt::Key_Enter})
        connect(new QShortcut(QKeySequence(key), this), &QShortcut::activated, this, clickWhenEnabled(Command2));
    connect(new QShortcut(QKeySequence(Qt::Key_Escape), this), &QShortcut::activated, this,
            clickWhenEnabled(Command4));
}

void FrmStart::closeEvent(QCloseEvent* event) {
    // The core is told before the close is accepted, while the window and its widgets still exist.
    guarded([this] { logic_.closing(); });
    event->accept();
}

bool FrmStart::event(QEvent* event) {
    // Tells the core each time the window becomes the active one. The event still goes on to
    // QMainWindow, which needs it for its own handling.
    if (event->type() == QEvent::WindowActivate) guarded([this] { logic_.activated(); });
    return QMainWindow::event(event);
}

}  // namespace vantrel
