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
    chkShortestOrder = new QCheckBox("Shortest visiting order", this);
    chkShortestOrder->setObjectName("chkShortestOrder");
    chkInformativeOrder = new QCheckBox("Most informative point next", this);
    chkInformativeOrder->setObjectName("chkInformativeOrder");
    chkInformativeOrder->setToolTip("Each next point is the one that most sharpens the model's least known term "
                                    "for the time it takes to get there.");
    txtFlipSettle = new QLineEdit(this);
    txtFlipSettle->setObjectName("txtFlipSettle");
    txtFlipSettle->setMaximumWidth(80);
    txtStopAtSigma = new QLineEdit(this);
    txtStopAtSigma->setObjectName("txtStopAtSigma");
    txtStopAtSigma->setMaximumWidth(80);
    txtStopAtSigma->setToolTip("The run ends once every term of the model is known to within this many arc seconds; "
                               "0 visits every point.");
    lblProblem = new QLabel(this);
    lblProblem->setObjectName("lblProblem");
    lblProblem->setWordWrap(true);
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    buttons->button(QDialogButtonBox::Ok)->setObjectName("cmdOk");
    buttons->button(QDialogButtonBox::Cancel)->setObjectName("cmdCancel");

    auto* form = new QFormLayout;
    form->addRow(chkShortestOrder);
    form->addRow(chkInformativeOrder);
    form->addRow("Settling time after a pier flip (s)", txtFlipSettle);
    form->addRow("Stop when every term is within (\u2033, 0 = never)", txtStopAtSigma);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(form);
    layout->addWidget(lblProblem);
    layout->addWidget(buttons);
    connect(buttons, &QDialogButtonBox::accepted, this, [this] { save(); });
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
}

void RunOrderDialog::showEvent(QShowEvent* event) {
    const RunOrderSettings settings = loadRunOrder(store_);
    chkShortestOrder->setChecked(settings.shortestOrder);
    chkInformativeOrder->setChecked(settings.informativeOrder);
    txtFlipSettle->setText(QString::number(settings.flipSettleSeconds));
    txtStopAtSigma->setText(QString::fromStdString(formatNumber(settings.stopAtSigma)));
    lblProblem->clear();
    QDialog::showEvent(event);
}

void RunOrderDialog::save() {
    const std::optional<int> seconds = flipSettleFromText(txtFlipSettle->text().toStdString());
    if (!seconds) {
        lblProblem->setText(QString("The settling time after a pier flip is whole seconds from 0 to %1.")
                                .arg(kLongestFlipSettleSeconds));
        txtFlipSettle->setFocus();
        return;
    }
    const std::optional<double> sigma = stopAtSigmaFromText(txtStopAtSigma->text().toStdString());
    if (!sigma) {
        lblProblem->setText(QString("The stopping sigma is a number of arc seconds from 0 to %1.")
                                .arg(kLargestStopAtSigma));
        txtStopAtSigma->setFocus();
        return;
    }
    RunOrderSettings settings;
    settings.shortestOrder = chkShortestOrder->isChecked();
    settings.informativeOrder = chkInformativeOrder->isChecked();
    settings.flipSettleSeconds = *seconds;
    settings.stopAtSigma = *sigma;
    saveRunOrder(store_, settings);
    accept();
}

}  // namespace vantrel
