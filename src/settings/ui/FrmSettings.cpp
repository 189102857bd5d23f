#include "settings/ui/FrmSettings.h"

#include "config/Output.h"
#include "platform/ui/DialogSupport.h"
#include "platform/ui/WidgetPlacement.h"
#include "settings/SettingsDialog.h"
#include "state/Context.h"

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMenuBar>
#include <QRadioButton>

namespace vantrel {

namespace {

constexpr Qt::Alignment kRight = Qt::AlignRight | Qt::AlignVCenter;

// A field at (1920, top) with its label ending just before it.
QLineEdit* field(QWidget* parent, int top, const char* name, const char* caption, const char* tip = nullptr) {
    const std::string labelName = std::string("lbl") + name;
    QLabel* l = label(parent, twips(60, top, 1800, 255), labelName.c_str(), caption, kRight);
    if (tip) l->setToolTip(tip);
    shrinkToFit(l);
    return place<QLineEdit>(parent, twips(1920, top, 855, 285), name);
}

QCheckBox* checkBox(QWidget* parent, QRect where, const char* name, const char* caption, bool textLeft = false) {
    auto* box = place<QCheckBox>(parent, where, name);
    box->setText(caption);
    if (textLeft) box->setLayoutDirection(Qt::RightToLeft);
    return box;
}

}  // namespace

FrmSettings::FrmSettings(Context& ctx, QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint), ctx_(ctx) {
    setObjectName("frmSettings");
    setWindowTitle("Vantrel II Settings");
    QFont small = font();
    small.setPointSizeF(8);
    setFont(small);
    menuBar = new QMenuBar(this);
    client = new QWidget(this);
    client->setObjectName("client");
    buildMenu();
    buildControls();
    const int menuHeight = menuBar->sizeHint().height();
    menuBar->setGeometry(0, 0, kClientWidth, menuHeight);
    client->setGeometry(0, menuHeight, kClientWidth, kClientHeight);
    setFixedSize(kClientWidth, kClientHeight + menuHeight);
    bindFields();
    connectEvents();
}

void FrmSettings::buildMenu() {
    QMenu* file = menuBar->addMenu("&File");
    auto item = [file](const char* name, const char* text) {
        QAction* action = file->addAction(text);
        action->setObjectName(name);
        return action;
    };
    file_versionSky = item("file_versionSky", "Use TheSky version 6");
    file_versionSky->setCheckable(true);
    file_setLog = item("file_setLog", "Set folder for log file");
    file_setCSV = item("file_setCSV", "Set folder for .CSV file");
    file_unmapped = item("file_unmapped", "Set folder for unmapped log file");
}

void FrmSettings::buildControls() {
    QWidget* c = client;
    txtNorthAngle = field(c, 240, "txtNorthAngle", "North angle");
    chkNAActive = checkBox(c, twips(2880, 240, 900, 255), "chkNAActive", "Active");
    Command1 = button(c, twips(3840, 240, 615, 285), "Command1");
    txtNorthAngleLimit = field(c, 660, "txtNorthAngleLimit", "North angle tolerance");
    txtNumStars = field(c, 1080, "txtNumStars", "Min. number of stars");
    chkNumStarsActive = checkBox(c, twips(2820, 1080, 1000, 255), "chkNumStarsActive", "Active");
    txtMaxStars = field(c, 1500, "txtMaxStars", "Max. number of stars");
    chkMaxStarsActive = checkBox(c, twips(2820, 1500, 1000, 255), "chkMaxStarsActive", "Active");
    Text7 = field(c, 1920, "Text7", "Passes", "Number of times to retry points that fail to map");
    ST6Resize = checkBox(c, twips(2820, 1920, 1635, 255), "ST6Resize", "ST-6 Resize");
    Text4 = field(c, 2340, "Text4", "Max errors", "Maximum number of errors to tolerate");
    chkWaitForDome = checkBox(c, twips(2820, 2360, 1635, 255), "chkWaitForDome", "Wait for dome");
    txtSettleTime = field(c, 2760, "txtSettleTime", "Settling time  (secs)",
                          "Delay after a slew and before an image it taken");
    chkVideo = checkBox(c, twips(2820, 2760, 1635, 255), "chkVideo", "Confirm on");
    txtImageScale = field(c, 3180, "txtImageScale", "Image Scale", "Initial image scale to use for image link and sync");
    label(c, twips(2820, 3180, 975, 255), "lblUnbinned", "Unbinned");
    Command7 = button(c, twips(3840, 3180, 615, 285), "Command7", "Get image scale saved in Ondrel");
    txtMeridianClearance = field(c, 3600, "txtMeridianClearance", "Meridian clearance");
    chkOnTop = checkBox(c, twips(2820, 3600, 1635, 255), "chkOnTop", "Always on top");

    QLabel* filterLabel = label(c, twips(60, 4020, 1800, 255), "lblFilter", "Filter", kRight);
    shrinkToFit(filterLabel);
    comboFilters = place<QComboBox>(c, twips(1920, 4020, 2175, 315), "comboFilters");
    comboFilters->setEditable(true);
    comboFilters->setInsertPolicy(QComboBox::NoInsert);
    txtCancelTime = field(c, 4440, "txtCancelTime", "Cancel time");
    chkPark = checkBox(c, twips(2880, 4440, 1680, 255), "chkPark", "Park when done");
    chkPark->setToolTip(
        "Telescope must support park, and Allow Park must be checked in TheSky's Server Settings for telescope.");

    chkAllowSubFrames = checkBox(c, twips(540, 4860, 1695, 255), "chkAllowSubFrames", "Use subframes", true);
    Frame1 = place<QGroupBox>(c, twips(2340, 4800, 2055, 555), "Frame1");
    Frame1->setTitle("Subframe size");
    optHalf = place<QRadioButton>(Frame1, twips(60, 240, 675, 255), "optHalf");
    optHalf->setText("Half");
    optQtr = place<QRadioButton>(Frame1, twips(735, 240, 630, 255), "optQtr");
    optQtr->setText("Qtr");
    optCust = place<QRadioButton>(Frame1, twips(1365, 240, 660, 255), "optCust");
    optCust->setText("Cust");
    // The core keeps the group's one-of rule.
    for (QRadioButton* option : {optHalf, optQtr, optCust}) option->setAutoExclusive(false);
    chkAutoDark = checkBox(c, twips(540, 5160, 1695, 255), "chkAutoDark", "Use autodark", true);

    Command3 = button(c, twips(240, 5460, 1335, 375), "Command3");
    Command2 = button(c, twips(2880, 5460, 1335, 375), "Command2");
    Command2->setDefault(true);
}

void FrmSettings::bindFields() {
    SettingsFields& f = ctx_.settingsDialog;
    bindText(txtNorthAngle, f.txtNorthAngle);
    bindCheck(chkNAActive, f.chkNAActive);
    bindButton(Command1, f.Command1);
    bindText(txtNorthAngleLimit, f.txtNorthAngleLimit);
    bindText(txtNumStars, f.txtNumStars);
    bindCheck(chkNumStarsActive, f.chkNumStarsActive);
    bindText(txtMaxStars, f.txtMaxStars);
    bindCheck(chkMaxStarsActive, f.chkMaxStarsActive);
    bindText(Text7, f.Text7);
    bindCheck(ST6Resize, f.ST6Resize);
    bindText(Text4, f.Text4);
    bindCheck(chkWaitForDome, f.chkWaitForDome);
    bindText(txtSettleTime, f.txtSettleTime);
    bindCheck(chkVideo, f.chkVideo);
    bindText(txtImageScale, f.txtImageScale);
    bindButton(Command7, f.Command7);
    bindText(txtMeridianClearance, f.txtMeridianClearance);
    bindCheck(chkOnTop, f.chkOnTop);
    bindCombo(comboFilters, f.comboFilters);
    bindText(txtCancelTime, f.txtCancelTime);
    bindCheck(chkPark, f.chkPark);
    bindCheck(chkAllowSubFrames, f.chkAllowSubFrames);
    bindCheck(optHalf, f.optHalf);
    bindCheck(optQtr, f.optQtr);
    bindCheck(optCust, f.optCust);
    bindCheck(chkAutoDark, f.chkAutoDark);
    bindButton(Command3, f.Command3);
    bindButton(Command2, f.Command2);
    bindAction(file_versionSky, f.file_versionSky);
    bindAction(file_setLog, f.file_setLog);
    bindAction(file_setCSV, f.file_setCSV);
    bindAction(file_unmapped, f.file_unmapped);
}

void FrmSettings::connectEvents() {
    Context& ctx = ctx_;
    connect(Command2, &QPushButton::clicked, this, guardedHandler(ctx, settingsDoneClicked));
    connect(Command3, &QPushButton::clicked, this, guardedHandler(ctx, settingsCancelClicked));
    connect(Command1, &QPushButton::clicked, this, guardedHandler(ctx, northAngleGetClicked));
    connect(Command7, &QPushButton::clicked, this, guardedHandler(ctx, imageScaleGetClicked));
    auto folderItem = [&ctx](OutputFolder which) {
        return guardedHandler(ctx, [which](Context& c) { folderItemClicked(c, which); });
    };
    connect(file_setLog, &QAction::triggered, this, folderItem(OutputFolder::Log));
    connect(file_setCSV, &QAction::triggered, this, folderItem(OutputFolder::Csv));
    connect(file_unmapped, &QAction::triggered, this, folderItem(OutputFolder::Unmapped));
    // The item's own check mark is the core's to set.
    connect(file_versionSky, &QAction::triggered, this, [this, &ctx] {
        file_versionSky->setChecked(ctx.settingsDialog.file_versionSky.checked.get());
        runGuarded(ctx, [&ctx] { versionItemClicked(ctx); });
    });
}

void FrmSettings::keyPressEvent(QKeyEvent* event) {
    // Escape presses Cancel; the dialog is never closed any other way.
    if (!escapePresses(event, Command3)) QDialog::keyPressEvent(event);
}

}  // namespace vantrel
