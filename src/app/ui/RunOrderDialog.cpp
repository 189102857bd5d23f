#include "app/ui/RunOrderDialog.h"

#include "config/RunOrderSettings.h"
#include "platform/NumberText.h"

#include <QCheckBox>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace vantrel {

RunOrderDialog::RunOrderDialog(SettingsStore& store, QWidget* parent) : QDialog(parent), store_(store) {
    setObjectName("frmRunOrder");
    setWindowTitle("Run order");
    shortestOrder = new QCheckBox("Shortest visiting order", this);
    shortestOrder->setObjectName("chkShortestOrder");
    informativeOrder = new QCheckBox("Most informative point next", this);
    informativeOrder->setObjectName("chkInformativeOrder");
    informativeOrder->setToolTip(
        "Each next point is the one that most sharpens the model's least known term "
        "for the time it takes to get there.");
    flipSettle = new QLineEdit(this);
    flipSettle->setObjectName("txtFlipSettle");
    flipSettle->setMaximumWidth(80);
    stopAtSigma = new QLineEdit(this);
    stopAtSigma->setObjectName("txtStopAtSigma");
    stopAtSigma->setMaximumWidth(80);
    stopAtSigma->setToolTip(
        "The run ends once every term of the model is known to within this many arc seconds; "
        "0 visits every point.");
    overlap = new QCheckBox("Solve while slewing to the next point", this);
    overlap->setObjectName("chkOverlap");
    overlap->setToolTip(
        "The next point's slew starts once the camera's shutter closes, while the image is read out and solved.");
    lblProblem = new QLabel(this);
    lblProblem->setObjectName("lblProblem");
    lblProblem->setWordWrap(true);
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    buttons->button(QDialogButtonBox::Ok)->setObjectName("cmdOk");
    buttons->button(QDialogButtonBox::Cancel)->setObjectName("cmdCancel");

    auto* form = new QFormLayout;
    form->addRow(shortestOrder);
    form->addRow(informativeOrder);
    form->addRow("Settling time after a pier flip (s)", flipSettle);
    form->addRow("Stop when every term is within (\u2033, 0 = never)", stopAtSigma);
    form->addRow(overlap);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(form);
    layout->addWidget(lblProblem);
    layout->addWidget(buttons);
    connect(buttons, &QDialogButtonBox::accepted, this, [this] { save(); });
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
}

void RunOrderDialog::showEvent(QShowEvent* event) {
    const RunOrderSettings settings = loadRunOrder(store_);
    shortestOrder->setChecked(settings.shortestOrder);
    informativeOrder->setChecked(settings.informativeOrder);
    overlap->setChecked(settings.overlap);
    flipSettle->setText(QString::number(settings.flipSettleSeconds));
    stopAtSigma->setText(QString::fromStdString(formatNumber(settings.stopAtSigma)));
    lblProblem->clear();
    QDialog::showEvent(event);
}

void RunOrderDialog::save() {
    const std::optional<int> seconds = flipSettleFromText(flipSettle->text().toStdString());
    if (!seconds) {
        lblProblem->setText(QString("The settling time after a pier flip is whole seconds from 0 to %1.")
                                .arg(kLongestFlipSettleSeconds));
        flipSettle->setFocus();
        return;
    }
    const std::optional<double> sigma = stopAtSigmaFromText(stopAtSigma->text().toStdString());
    if (!sigma) {
        lblProblem->setText(
            QString("The stopping sigma is a number of arc seconds from 0 to %1.").arg(kLargestStopAtSigma));
        stopAtSigma->setFocus();
        return;
    }
    RunOrderSettings settings;
    settings.shortestOrder = shortestOrder->isChecked();
    settings.informativeOrder = informativeOrder->isChecked();
    settings.overlap = overlap->isChecked();
    settings.flipSettleSeconds = *seconds;
    settings.stopAtSigma = *sigma;
    saveRunOrder(store_, settings);
    accept();
}

}  // namespace vantrel
