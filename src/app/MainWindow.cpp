#include "app/MainWindow.h"

#include "app/ExposureField.h"
#include "app/LoadSettings.h"
#include "config/DataFolder.h"
#include "config/Output.h"
#include "config/StoreKeys.h"
#include "limits/HorizonExport.h"
#include "limits/HorizonLimits.h"
#include "model/ModelWindowCommands.h"
#include "platform/NumberText.h"
#include "points/PointFile.h"
#include "run/RunJournal.h"
#include "settings/SettingsDialog.h"
#include "settings/TargetVersion.h"
#include "sky/SkyViewCommands.h"
#include "state/Context.h"

#include <vector>

namespace vantrel {

MainWindow::MainWindow(Context& ctx) : ctx_(ctx) {
    textListener_ = ctx_.main.Text5.listen([this] { onExposureTextChange(ctx_); });
    scrollListener_ = ctx_.main.VScroll1.listen([this] { onExposureScrollChange(ctx_); });
    confirmListener_ = connectSettingsDialog(ctx_);
}

MainWindow::~MainWindow() {
    ctx_.main.Text5.unlisten(textListener_);
    ctx_.main.VScroll1.unlisten(scrollListener_);
    ctx_.settingsDialog.chkVideo.unlisten(confirmListener_);
}

void MainWindow::startUp() {
    ctx_.state.pauseRequested = false;
    ctx_.state.outputSuppressed = false;
    ctx_.main.lblVersion.set("Ver. " + versionText());
    ctx_.main.comboBin.items.set({"1x1", "2x2", "3x3"});
    ctx_.limits.azLowLimit = 1;
    ctx_.limits.azHighLimit = 359;
    ctx_.limits.limitsSet = false;
    // What creating the hidden limits editor does: load the stored profile.
    loadLimitsReporting(ctx_);
    setLimits(ctx_);

    // Problems with the store found while loading are shown together at the
    // end, so that one does not hide another on the message line.
    std::vector<std::string> storeNotes;
    ctx_.store.setProblemHandler([&storeNotes](const std::string& note) { storeNotes.push_back(note); });
    loadSettings(ctx_);
    ctx_.store.setProblemHandler([this](const std::string& note) { showMessage(ctx_, note); });
    if (!storeNotes.empty()) {
        std::string message;
        for (const auto& note : storeNotes) message += (message.empty() ? "" : " ") + note;
        if (!ctx_.main.lblMsg.get().empty()) message += " " + ctx_.main.lblMsg.get();
        showMessage(ctx_, message);
    }
    // The backend starts now, so that problems with its settings show at once.
    ctx_.observatory.currentBackend();
    restoreSkyView(ctx_);
    restoreModelWindow(ctx_);
}

void MainWindow::activated() {
    ctx_.seams.windows.close(WindowId::Limits);
    ctx_.seams.windows.close(WindowId::PointList);
    ctx_.seams.windows.hide(WindowId::Settings);
}

void MainWindow::closing() {
    // However the window is closed, a run in progress stops, and a pause wait
    // ends.
    if (ctx_.state.busy) {
        ctx_.state.cancelRequested = true;
        ctx_.main.timerSettle.enabled.set(false);
        ctx_.state.settleWaiting = false;
    }
    ctx_.state.closing = true;

    MainWindowFields& w = ctx_.main;
    if (!isNumeric(w.Text5.get())) w.Text5.set("10");
    writeResume(ctx_, keys::resume::myExposure, w.Text5.get());
    const std::string& bin = w.comboBin.text.get();
    if (bin.size() < 2 || bin[1] != 'x') w.comboBin.text.set("1x1");
    writeResume(ctx_, keys::resume::myBin, w.comboBin.text.get());

    ctx_.seams.windows.close(WindowId::Limits);
    ctx_.seams.windows.close(WindowId::PointList);
    ctx_.seams.windows.close(WindowId::Settings);
}

void MainWindow::pauseClicked() {
    if (ctx_.main.cmdPause.caption.get() == "Pause") {
        ctx_.state.pauseRequested = true;
        ctx_.main.timerSettle.enabled.set(false);
        ctx_.state.settleWaiting = false;
        appendStatus(ctx_, "PAUSE received, completing current point...\r\n");
        ctx_.main.cmdPause.caption.set("Resume");
    } else {
        ctx_.state.pauseRequested = false;
        appendStatus(ctx_, "Resuming after pause.\r\n");
        ctx_.main.cmdPause.caption.set("Pause");
    }
}

void MainWindow::settleTimerTick() {
    ctx_.main.timerSettle.enabled.set(false);
    ctx_.state.settleWaiting = false;
}

void MainWindow::stopClicked() {
    ctx_.state.cancelRequested = true;
    ctx_.main.timerSettle.enabled.set(false);
    showMessage(ctx_, "Canceling....");
}

void MainWindow::exitClicked() {
    ctx_.state.cancelRequested = true;
    ctx_.main.timerSettle.enabled.set(false);
    ctx_.state.outputSuppressed = true;
    ctx_.seams.windows.close(WindowId::Main);
}

void MainWindow::fileExit() {
    showMessage(ctx_, "Closing...");
    ctx_.seams.windows.close(WindowId::Main);
}

std::string MainWindow::copyText(std::string_view status, std::string_view errors) {
    const std::string crlf = "\r\n";
    const std::string hyphens(79, '-');
    std::string text(status);
    text += crlf + crlf + hyphens + crlf + "ERRORS" + crlf + hyphens + crlf;
    text += errors;
    return text;
}

void MainWindow::copyPanes() {
    ctx_.seams.clipboard.clear();
    ctx_.seams.clipboard.setText(copyText(ctx_.main.txtStatus.text(), ctx_.main.txtErrors.text()));
    showMessage(ctx_, "Status/Error text copied to clipboard.");
}

void MainWindow::selectInputFile() {
    // Only a list actually read is announced as loaded.
    if (auto lines = readPointFile(ctx_); lines && *lines > 0) {
        showMessage(ctx_, "Input file loaded and active.");
        bindJournal(ctx_, ctx_.lastFilePath, *lines);
        offerToContinue(ctx_);
    }
}

void MainWindow::saveUnmapped() { saveUnmappedPoints(ctx_); }

void MainWindow::exportHorizon() { exportHorizonInteractive(ctx_); }

void MainWindow::toggleSky6() {
    setTargetVersion(ctx_, ctx_.main.option_Sky6.checked.get() ? "5" : "6");
}

void MainWindow::openDialog(WindowId dialog, std::string_view message) {
    if (ctx_.settings.onTop) {
        setTopmost(ctx_, dialog);
    } else {
        ctx_.seams.windows.showModal(dialog);
    }
    if (!message.empty()) showMessage(ctx_, message);
}

}  // namespace vantrel
