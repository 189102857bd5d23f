#include "settings/ui/SettingsDialog.h"

#include "config/Output.h"
#include "platform/ui/DialogSupport.h"
#include "platform/ui/WidgetPlacement.h"
#include "settings/SettingsDialogCommands.h"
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

SettingsDialog::SettingsDialog(Context& ctx, QWidget* parent)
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

void SettingsDialog::buildMenu() {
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

void SettingsDialog::buildControls() {
    QWidget* c = client;
    northAngle = field(c, 240, "txtNorthAngle", "North angle");
    checkNorthAngle = checkBox(c, twips(2880, 240, 900, 255), "chkNAActive", "Active");
    getNorthAngle = button(c, twips(3840, 240, 615, 285), "Command1");
    northAngleLimit = field(c, 660, "txtNorthAngleLimit", "North angle tolerance");
    minStars = field(c, 1080, "txtNumStars", "Min. number of stars");
    checkMinStars = checkBox(c, twips(2820, 1080, 1000, 255), "chkNumStarsActive", "Active");
    maxStars = field(c, 1500, "txtMaxStars", "Max. number of stars");
    checkMaxStars = checkBox(c, twips(2820, 1500, 1000, 255), "chkMaxStarsActive", "Active");
    passes = field(c, 1920, "Text7", "Passes", "Number of times to retry points that fail to map");
    ST6Resize = checkBox(c, twips(2820, 1920, 1635, 255), "ST6Resize", "ST-6 Resize");
    errorLimit = field(c, 2340, "Text4", "Max errors", "Maximum number of errors to tolerate");
    waitForDome = checkBox(c, twips(2820, 2360, 1635, 255), "chkWaitForDome", "Wait for dome");
    settleTime =
        field(c, 2760, "txtSettleTime", "Settling time  (secs)", "Delay after a slew and before an image it taken");
    confirmEachImage = checkBox(c, twips(2820, 2760, 1635, 255), "chkVideo", "Confirm on");
    imageScale = field(c, 3180, "txtImageScale", "Image Scale", "Initial image scale to use for image link and sync");
    label(c, twips(2820, 3180, 975, 255), "lblUnbinned", "Unbinned");
    getImageScale = button(c, twips(3840, 3180, 615, 285), "Command7", "Get image scale saved in Ondrel");
    meridianClearance = field(c, 3600, "txtMeridianClearance", "Meridian clearance");
    onTop = checkBox(c, twips(2820, 3600, 1635, 255), "chkOnTop", "Always on top");

    QLabel* filterLabel = label(c, twips(60, 4020, 1800, 255), "lblFilter", "Filter", kRight);
    shrinkToFit(filterLabel);
    filters = place<QComboBox>(c, twips(1920, 4020, 2175, 315), "comboFilters");
    filters->setEditable(true);
    filters->setInsertPolicy(QComboBox::NoInsert);
    cancelTime = field(c, 4440, "txtCancelTime", "Cancel time");
    parkWhenDone = checkBox(c, twips(2880, 4440, 1680, 255), "chkPark", "Park when done");
    parkWhenDone->setToolTip(
        "Telescope must support park, and Allow Park must be checked in TheSky's Server Settings for telescope.");

    allowSubframes = checkBox(c, twips(540, 4860, 1695, 255), "chkAllowSubFrames", "Use subframes", true);
    subframeSize = place<QGroupBox>(c, twips(2340, 4800, 2055, 555), "Frame1");
    subframeSize->setTitle("Subframe size");
    subframeHalf = place<QRadioButton>(subframeSize, twips(60, 240, 675, 255), "optHalf");
    subframeHalf->setText("Half");
    subframeQuarter = place<QRadioButton>(subframeSize, twips(735, 240, 630, 255), "optQtr");
    subframeQuarter->setText("Qtr");
    subframeCustom = place<QRadioButton>(subframeSize, twips(1365, 240, 660, 255), "optCust");
    subframeCustom->setText("Cust");
    // The core keeps the group's one-of rule.
    for (QRadioButton* option : {subframeHalf, subframeQuarter, subframeCustom}) option->setAutoExclusive(false);
    autoDark = checkBox(c, twips(540, 5160, 1695, 255), "chkAutoDark", "Use autodark", true);

    cancel = button(c, twips(240, 5460, 1335, 375), "Command3");
    done = button(c, twips(2880, 5460, 1335, 375), "Command2");
    done->setDefault(true);
}

void SettingsDialog::bindFields() {
    SettingsFields& f = ctx_.settingsDialog;
    bindText(northAngle, f.northAngle);
    bindCheck(checkNorthAngle, f.checkNorthAngle);
    bindButton(getNorthAngle, f.getNorthAngle);
    bindText(northAngleLimit, f.northAngleLimit);
    bindText(minStars, f.minStars);
    bindCheck(checkMinStars, f.checkMinStars);
    bindText(maxStars, f.maxStars);
    bindCheck(checkMaxStars, f.checkMaxStars);
    bindText(passes, f.passes);
    bindCheck(ST6Resize, f.ST6Resize);
    bindText(errorLimit, f.errorLimit);
    bindCheck(waitForDome, f.waitForDome);
    bindText(settleTime, f.settleTime);
    bindCheck(confirmEachImage, f.confirmEachImage);
    bindText(imageScale, f.imageScale);
    bindButton(getImageScale, f.getImageScale);
    bindText(meridianClearance, f.meridianClearance);
    bindCheck(onTop, f.onTop);
    bindCombo(filters, f.filters);
    bindText(cancelTime, f.cancelTime);
    bindCheck(parkWhenDone, f.parkWhenDone);
    bindCheck(allowSubframes, f.allowSubframes);
    bindCheck(subframeHalf, f.subframeHalf);
    bindCheck(subframeQuarter, f.subframeQuarter);
    bindCheck(subframeCustom, f.subframeCustom);
    bindCheck(autoDark, f.autoDark);
    bindButton(cancel, f.cancel);
    bindButton(done, f.done);
    bindAction(file_versionSky, f.file_versionSky);
    bindAction(file_setLog, f.file_setLog);
    bindAction(file_setCSV, f.file_setCSV);
    bindAction(file_unmapped, f.file_unmapped);
}

void SettingsDialog::connectEvents() {
    Context& ctx = ctx_;
    connect(done, &QPushButton::clicked, this, guardedHandler(ctx, settingsDoneClicked));
    connect(cancel, &QPushButton::clicked, this, guardedHandler(ctx, settingsCancelClicked));
    connect(getNorthAngle, &QPushButton::clicked, this, guardedHandler(ctx, northAngleGetClicked));
    connect(getImageScale, &QPushButton::clicked, this, guardedHandler(ctx, imageScaleGetClicked));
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

void SettingsDialog::keyPressEvent(QKeyEvent* event) {
    // Escape presses Cancel; the dialog is never closed any other way.
    if (!escapePresses(event, cancel)) QDialog::keyPressEvent(event);
}

}  // namespace vantrel
