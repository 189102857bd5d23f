#include "platform/ui/QtSeams.h"

#include <QApplication>
#include <QClipboard>
#include <QFileDialog>
#include <QInputDialog>
#include <QMessageBox>

namespace vantrel {

QWidget* QtModal::owner() {
    auto usable = [](QWidget* w) { return w && w->isVisible() && !qobject_cast<QMessageBox*>(w); };
    QWidget* chosen = QApplication::activeWindow();
    if (!usable(chosen)) chosen = QApplication::activeModalWidget();
    if (!usable(chosen)) chosen = lastOwner_;
    if (!usable(chosen)) chosen = mainWindow_;
    lastOwner_ = chosen;
    return chosen;
}

MsgResult QtModal::message(const std::string& text, MsgButtons buttons) {
    QMessageBox box(owner());
    box.setWindowTitle(kMessageBoxTitle);
    // Texts use CR LF; a lone CR would show as a box.
    box.setText(QString::fromStdString(text).replace("\r\n", "\n"));
    switch (buttons) {
        case MsgButtons::Ok:
            box.setStandardButtons(QMessageBox::Ok);
            break;
        case MsgButtons::OkCancel:
            box.setStandardButtons(QMessageBox::Ok | QMessageBox::Cancel);
            break;
        case MsgButtons::YesNo:
            box.setStandardButtons(QMessageBox::Yes | QMessageBox::No);
            break;
    }
    const int pressed = box.exec();
    if (pressed == QMessageBox::Yes) return MsgResult::Yes;
    if (pressed == QMessageBox::No) return MsgResult::No;
    if (buttons == MsgButtons::OkCancel && pressed != QMessageBox::Ok) return MsgResult::Cancel;
    return MsgResult::Ok;
}

QStringList qtNameFilters(const std::string& filter) {
    QStringList parts = QString::fromStdString(filter).split('|');
    QStringList result;
    for (int i = 0; i + 1 < parts.size(); i += 2) {
        QString name = parts[i];
        name.replace("(*.*)", "(*)");
        result << name;
    }
    return result;
}

namespace {
std::optional<std::string> runFileDialog(QWidget* owner, const FileDialogRequest& request,
                                         QFileDialog::AcceptMode mode) {
    QFileDialog dialog(owner, QString::fromStdString(request.title), QString::fromStdString(request.initialFolder));
    dialog.setOption(QFileDialog::DontUseNativeDialog);
    dialog.setAcceptMode(mode);
    dialog.setFileMode(mode == QFileDialog::AcceptOpen && request.mustExist ? QFileDialog::ExistingFile
                                                                            : QFileDialog::AnyFile);
    if (!request.filter.empty()) dialog.setNameFilters(qtNameFilters(request.filter));
    if (!request.fileName.empty()) dialog.selectFile(QString::fromStdString(request.fileName));
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty()) return std::nullopt;
    return dialog.selectedFiles().first().toStdString();
}
}  // namespace

std::optional<std::string> QtModal::openFile(const FileDialogRequest& request) {
    return runFileDialog(owner(), request, QFileDialog::AcceptOpen);
}

std::optional<std::string> QtModal::saveFile(const FileDialogRequest& request) {
    return runFileDialog(owner(), request, QFileDialog::AcceptSave);
}

std::optional<int> QtModal::askNumber(const NumberRequest& request) {
    bool accepted = false;
    const int value =
        QInputDialog::getInt(owner(), QString::fromStdString(request.title), QString::fromStdString(request.question),
                             request.initial, request.lowest, request.highest, 1, &accepted);
    if (!accepted) return std::nullopt;
    return value;
}

QtEventPump::QtEventPump() {
    wakeUp_.setSingleShot(true);
    wakeUp_.setTimerType(Qt::PreciseTimer);
}

void QtEventPump::processEvents() { QCoreApplication::processEvents(); }

void QtEventPump::waitForEvents() {
    // Blocks until an event arrives; the timer is that event at the latest.
    wakeUp_.start(10);
    QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
}

void QtClipboard::clear() { QGuiApplication::clipboard()->clear(); }

void QtClipboard::setText(const std::string& text) {
    QGuiApplication::clipboard()->setText(QString::fromStdString(text));
}

}  // namespace vantrel
