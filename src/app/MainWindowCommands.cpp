#include "app/MainWindowCommands.h"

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
#include "settings/SettingsDialogCommands.h"
#include "settings/TargetVersion.h"
#include "sky/SkyViewWindowCommands.h"
#include "state/Context.h"

#include <vector>

namespace vantrel {

MainWindowCommands::MainWindowCommands(Context& ctx) : ctx_(ctx) {
    textListener_ = ctx_.main.exposure.listen([this] { onExposureTextChange(ctx_); });
    scrollListener_ = ctx_.main.exposureBar.listen([this] { onExposureScrollChange(ctx_); });
    confirmListener_ = connectSettingsDialog(ctx_);
}

MainWindowCommands::~MainWindowCommands() {
    ctx_.main.exposure.unlisten(textListener_);
    ctx_.main.exposureBar.unlisten(scrollListener_);
    ctx_.settingsDialog.confirmEachImage.unlisten(confirmListener_);
}

void MainWindowCommands::startUp() {
    ctx_.state.pauseRequested = false;
    ctx_.state.outputSuppressed = false;
    ctx_.main.versionLabel.set("Ver. " + versionText());
    ctx_.main.binMode.items.set({"1x1", "2x2", "3x3"});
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
        if (!ctx_.main.messageLine.get().empty()) message += " " + ctx_.main.messageLine.get();
        showMessage(ctx_, message);
    }
    // The backend starts now, so that problems with its settings show at once.
    ctx_.observatory.currentBackend();
    restoreSkyView(ctx_);
    restoreModelWindow(ctx_);
}

void MainWindowCommands::activated() {
    ctx_.seams.windows.close(WindowId::Limits);
    ctx_.seams.windows.close(WindowId::PointList);
    ctx_.seams.windows.hide(WindowId::Settings);
}

void MainWindowCommands::closing() {
    // However the window is closed, a run in progress stops, and a pause wait
    // ends.
    if (ctx_.state.busy) {
        ctx_.state.cancelRequested = true;
        ctx_.main.settleTimer.enabled.set(false);
        ctx_.state.settleWaiting = false;
    }
    ctx_.state.closing = true;

    MainWindowFields& w = ctx_.main;
    if (!isNumeric(w.exposure.get())) w.exposure.set("10");
    writeResume(ctx_, keys::resume::myExposure, w.exposure.get());
    const std::string& bin = w.binMode.text.get();
    if (bin.size() < 2 || bin[1] != 'x') w.binMode.text.set("1x1");
    writeResume(ctx_, keys::resume::myBin, w.binMode.text.get());

    ctx_.seams.windows.close(WindowId::Limits);
    ctx_.seams.windows.close(WindowId::PointList);
    ctx_.seams.windows.close(WindowId::Settings);
}

void MainWindowCommands::pauseClicked() {
    if (ctx_.main.pause.caption.get() == "Pause") {
        ctx_.state.pauseRequested = true;
        ctx_.main.settleTimer.enabled.set(false);
        ctx_.state.settleWaiting = false;
        appendStatus(ctx_, "PAUSE received, completing current point...\r\n");
        ctx_.main.pause.caption.set("Resume");
    } else {
        ctx_.state.pauseRequested = false;
        appendStatus(ctx_, "Resuming after pause.\r\n");
        ctx_.main.pause.caption.set("Pause");
    }
}

void MainWindowCommands::settleTimerTick() {
    ctx_.main.settleTimer.enabled.set(false);
    ctx_.state.settleWaiting = false;
}

void MainWindowCommands::stopClicked() {
    ctx_.state.cancelRequested = true;
    ctx_.main.settleTimer.enabled.set(false);
    showMessage(ctx_, "Canceling....");
}

void MainWindowCommands::exitClicked() {
    ctx_.state.cancelRequested = true;
    ctx_.main.settleTimer.enabled.set(false);
    ctx_.state.outputSuppressed = true;
    ctx_.seams.windows.close(WindowId::Main);
}

void MainWindowCommands::fileExit() {
    showMessage(ctx_, "Closing...");
    ctx_.seams.windows.close(WindowId::Main);
}

std::string MainWindowCommands::copyText(std::string_view status, std::string_view errors) {
    const std::string crlf = "\r\n";
    const std::string hyphens(79, '-');
    std::string text(status);
    text += crlf + crlf + hyphens + crlf + "ERRORS" + crlf + hyphens + crlf;
    text += errors;
    return text;
}

void MainWindowCommands::copyPanes() {
    ctx_.seams.clipboard.clear();
    ctx_.seams.clipboard.setText(copyText(ctx_.main.statusPane.text(), ctx_.main.errorsPane.text()));
    showMessage(ctx_, "Status/Error text copied to clipboard.");
}

void MainWindowCommands::selectInputFile() {
    // Only a list actually read is announced as loaded.
    if (auto lines = readPointFile(ctx_); lines && *lines > 0) {
        showMessage(ctx_, "Input file loaded and active.");
        bindJournal(ctx_, ctx_.lastFilePath, *lines);
        offerToContinue(ctx_);
    }
}

void MainWindowCommands::saveUnmapped() { saveUnmappedPoints(ctx_); }

void MainWindowCommands::exportHorizon() { exportHorizonInteractive(ctx_); }

void MainWindowCommands::toggleSky6() { setTargetVersion(ctx_, ctx_.main.option_Sky6.checked.get() ? "5" : "6"); }

void MainWindowCommands::openDialog(WindowId dialog, std::string_view message) {
    if (ctx_.settings.onTop) {
        setTopmost(ctx_, dialog);
    } else {
        ctx_.seams.windows.showModal(dialog);
    }
    if (!message.empty()) showMessage(ctx_, message);
}

}  // namespace vantrel
