#include "app/ui/RunOrderDialog.h"

#include "config/RunOrderSettings.h"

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
    txtFlipSettle = new QLineEdit(this);
    txtFlipSettle->setObjectName("txtFlipSettle");
    txtFlipSettle->setMaximumWidth(80);
    lblProblem = new QLabel(this);
    lblProblem->setObjectName("lblProblem");
    lblProblem->setWordWrap(true);
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    buttons->button(QDialogButtonBox::Ok)->setObjectName("cmdOk");
    buttons->button(QDialogButtonBox::Cancel)->setObjectName("cmdCancel");

    auto* form = new QFormLayout;
    form->addRow(chkShortestOrder);
    form->addRow("Settling time after a pier flip (s)", txtFlipSettle);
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
    txtFlipSettle->setText(QString::number(settings.flipSettleSeconds));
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
    saveRunOrder(store_, RunOrderSettings{chkShortestOrder->isChecked(), *seconds});
    accept();
}

}  // namespace vantrel
