#include "app/ui/FrmStart.h"

#include "app/MainWindow.h"
#include "config/Context.h"
#include "config/Output.h"
#include "platform/ui/FieldBinding.h"
#include "platform/ui/WidgetPlacement.h"
#include "run/MappingRun.h"
#include "run/SinglePoint.h"
#include "sky/SkyViewCommands.h"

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

void FrmStart::buildMenus() {
    auto item = [this](QMenu* menu, const char* name, const char* text, QKeySequence keys = {}) {
        QAction* action = menu->addAction(text);
        action->setObjectName(name);
        if (!keys.isEmpty()) action->setShortcut(keys);
        return action;
    };
    QMenu* file = menuBar()->addMenu("&File");
    file_input = item(file, "file_input", "Select input file", QKeySequence("Ctrl+I"));
    file_save_unmapped = item(file, "file_save_unmapped", "Save unmapped points to file");
    file_export_horizon = item(file, "file_export_horizon", "Export horizon...");
    file_exit = item(file, "file_exit", "Exit", QKeySequence("Ctrl+X"));
    QMenu* edit = menuBar()->addMenu("&Edit");
    edit_copy = item(edit, "edit_copy", "Copy");
    QMenu* options = menuBar()->addMenu("&Options");
    options_settings = item(options, "options_settings", "Set Defaults", QKeySequence("Ctrl+D"));
    option_Sky6 = item(options, "option_Sky6", "Use TheSky version 6");
    option_Sky6->setCheckable(true);
    QMenu* tools = menuBar()->addMenu("&Tools");
    tools_points = item(tools, "tools_points", "Make points list", QKeySequence("Ctrl+P"));
    tools_limits = item(tools, "tools_limits", "Set Limits", QKeySequence("Ctrl+L"));
    QMenu* view = menuBar()->addMenu("&View");
    view_sky = item(view, "view_sky", "Sky view", QKeySequence("Ctrl+K"));
    view_sky->setCheckable(true);
}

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
    bindAction(file_input, f.file_input);
    bindAction(file_save_unmapped, f.file_save_unmapped);
    bindAction(file_export_horizon, f.file_export_horizon);
    bindAction(file_exit, f.file_exit);
    bindAction(edit_copy, f.edit_copy);
    bindAction(options_settings, f.options_settings);
    bindAction(option_Sky6, f.option_Sky6);
    bindAction(tools_points, f.tools_points);
    bindAction(tools_limits, f.tools_limits);
    bindAction(view_sky, f.view_sky);
}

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
    connect(file_exit, &QAction::triggered, this, [this] { guarded([this] { logic_.fileExit(); }); });
    connect(file_input, &QAction::triggered, this, [this] { guarded([this] { logic_.selectInputFile(); }); });
    connect(file_save_unmapped, &QAction::triggered, this, [this] { guarded([this] { logic_.saveUnmapped(); }); });
    connect(file_export_horizon, &QAction::triggered, this, [this] { guarded([this] { logic_.exportHorizon(); }); });
    connect(edit_copy, &QAction::triggered, this, [this] { guarded([this] { logic_.copyPanes(); }); });
    // The action's own check mark is the core's to set.
    connect(option_Sky6, &QAction::triggered, this, [this] {
        option_Sky6->setChecked(ctx_.main.option_Sky6.checked.get());
        guarded([this] { logic_.toggleSky6(); });
    });
    connect(view_sky, &QAction::triggered, this, [this] {
        view_sky->setChecked(ctx_.main.view_sky.checked.get());
        guarded([this] { toggleSkyView(ctx_); });
    });
    connect(options_settings, &QAction::triggered, this, [this] {
        guarded([this] { logic_.openDialog(WindowId::Settings, "Defaults have been saved."); });
    });
    connect(tools_points, &QAction::triggered, this, [this] {
        guarded([this] { logic_.openDialog(WindowId::PointList, "Points list created and active."); });
    });
    connect(tools_limits, &QAction::triggered, this, [this] {
        guarded([this] { logic_.openDialog(WindowId::Limits, "Limits have been set."); });
    });

    // GO is the default button (Enter), Stop the cancel button (Esc).
    auto clickWhenEnabled = [](QPushButton* target) {
        return [target] {
            if (target->isEnabled()) target->animateClick();
        };
    };
    for (int key : {Qt::Key_Return, Qt::Key_Enter})
        connect(new QShortcut(QKeySequence(key), this), &QShortcut::activated, this, clickWhenEnabled(Command2));
    connect(new QShortcut(QKeySequence(Qt::Key_Escape), this), &QShortcut::activated, this,
            clickWhenEnabled(Command4));
}

void FrmStart::closeEvent(QCloseEvent* event) {
    guarded([this] { logic_.closing(); });
    event->accept();
}

bool FrmStart::event(QEvent* event) {
    if (event->type() == QEvent::WindowActivate) guarded([this] { logic_.activated(); });
    return QMainWindow::event(event);
}

}  // namespace vantrel
