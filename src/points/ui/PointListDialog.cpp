#include "points/ui/PointListDialog.h"

#include "config/Output.h"
#include "platform/ui/DialogSupport.h"
#include "platform/ui/WidgetPlacement.h"
#include "points/PointListDialogCommands.h"
#include "state/Context.h"

#include <QCheckBox>
#include <QFontDatabase>
#include <QKeyEvent>
#include <QLineEdit>

namespace vantrel {

namespace {

constexpr Qt::Alignment kRight = Qt::AlignRight | Qt::AlignVCenter;

// A right-aligned label ending just before the field it names at `fieldLeft`.
QLabel* fieldLabel(QWidget* parent, int left, int top, int fieldLeft, const char* name, const char* text) {
    return label(parent, twips(left, top, fieldLeft - 60 - left, 255), name, text, kRight);
}

}  // namespace

PointListDialog::PointListDialog(Context& ctx, QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint), ctx_(ctx) {
    setObjectName("frmPoints");
    setWindowTitle("Make a list of points");
    setFixedSize(kClientWidth, kClientHeight);
    runGuarded(ctx_, [this] { pointListOpened(ctx_); });
    buildControls();
    bindFields();
    // The places were drawn for an 8-point face; a wider one than that
    // clips the captions.
    fitFace({this}, 8);
    connectEvents();
}

void PointListDialog::buildControls() {
    boldLabel(this, twips(300, 120, 1380, 195), "lblDensity", "Density factor", kRight);
    label(this, twips(900, 300, 780, 195), "lblDensityRange", "(5 to 50)", kRight);
    density = place<QLineEdit>(this, twips(1740, 120, 855, 315), "txtDensity");
    fieldLabel(this, 420, 660, 1740, "lblLowALT", "Low alt limit");
    lowAltitude = place<QLineEdit>(this, twips(1740, 660, 855, 285), "txtLowALT");
    fieldLabel(this, 420, 1020, 1740, "lblHighALT", "High alt limit");
    highAltitude = place<QLineEdit>(this, twips(1740, 1020, 855, 285), "txtHighALT");
    fieldLabel(this, 2700, 240, 4140, "lblInitRadius", "Initial radius (deg.)");
    clusterRadius = place<QLineEdit>(this, twips(4140, 240, 855, 285), "txtInitRadius");
    fieldLabel(this, 2820, 660, 4140, "lblLowAZ", "Low AZ limit");
    lowAzimuth = place<QLineEdit>(this, twips(4140, 660, 855, 285), "txtLowAZ");
    fieldLabel(this, 2820, 1020, 4140, "lblHighAZ", "High AZ limit");
    highAzimuth = place<QLineEdit>(this, twips(4140, 1020, 855, 285), "txtHighAZ");

    startWithCluster = place<QCheckBox>(this, twips(5220, 120, 1095, 255), "chkInit");
    startWithCluster->setText("Init Active");
    eastFirst = place<QCheckBox>(this, twips(5220, 360, 1095, 255), "chkEastFirst");
    eastFirst->setText("East first");
    altitudeFirst = place<QCheckBox>(this, twips(5220, 600, 1095, 255), "chkALTFirst");
    altitudeFirst->setText("ALT first");

    makeList = button(this, twips(5220, 960, 1095, 375), "cmdMakeList");
    makeList->setDefault(true);
    listView = pane(this, twips(180, 1560, 6135, 3675), "txtPoints");
    listView->setLineWrapMode(QPlainTextEdit::NoWrap);
    // Point lines are fixed columns.
    QFont fixed = QFontDatabase::systemFont(QFontDatabase::FixedFont);
    fixed.setPointSizeF(8);
    listView->setFont(fixed);
    saveToFile = button(this, twips(180, 5520, 1215, 375), "Command2");
    done = button(this, twips(4980, 5520, 1335, 375), "Command1");
    // In the strip between the list view and the buttons.
    lblPrediction = label(this, twips(180, 5250, 6135, 255), "lblPrediction", "");
}

void PointListDialog::bindFields() {
    PointListFields& f = ctx_.pointList;
    bindText(density, f.density);
    bindText(lowAltitude, f.lowAltitude);
    bindText(highAltitude, f.highAltitude);
    bindText(clusterRadius, f.clusterRadius);
    bindText(lowAzimuth, f.lowAzimuth);
    bindText(highAzimuth, f.highAzimuth);
    bindCheck(startWithCluster, f.startWithCluster);
    bindCheck(eastFirst, f.eastFirst);
    bindCheck(altitudeFirst, f.altitudeFirst);
    bindButton(makeList, f.makeList);
    // The generator scrolls the list view itself, every 25 degrees or so.
    bindPane(listView, f.listView, PaneScroll::OnRequest);
    bindButton(saveToFile, f.saveToFile);
    bindButton(done, f.done);
    bindText(lblPrediction, f.lblPrediction);
}

void PointListDialog::connectEvents() {
    // The handlers capture the context only: the dialog may be closed while
    // a list is being made.
    Context& ctx = ctx_;
    connect(makeList, &QPushButton::clicked, this, guardedHandler(ctx, makeListClicked));
    connect(saveToFile, &QPushButton::clicked, this, guardedHandler(ctx, saveListClicked));
    connect(done, &QPushButton::clicked, this, guardedHandler(ctx, pointListDoneClicked));
}

void PointListDialog::keyPressEvent(QKeyEvent* event) {
    if (!escapePresses(event, done)) QDialog::keyPressEvent(event);
}

}  // namespace vantrel
