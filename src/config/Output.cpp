#include "config/Output.h"

#include "config/FieldValues.h"
#include "platform/AutomationError.h"
#include "platform/FileSystem.h"
#include "platform/LineBreak.h"
#include "state/Context.h"

namespace vantrel {

void appendStatus(Context& ctx, std::string_view text) {
    if (ctx.state.outputSuppressed) return;
    if (ctx.state.heldOutput) {
        ctx.state.heldOutput->push_back({HeldOutput::To::Status, std::string(text)});
        return;
    }
    ctx.main.statusPane.append(text);
    ctx.seams.events.processEvents();
    writeLog(ctx, text);
}

static void showOnMessageLine(Context& ctx, std::string_view text) {
    if (ctx.state.outputSuppressed) return;
    ctx.main.messageLine.set(std::string(text));
}

void showMessage(Context& ctx, std::string_view text) {
    if (ctx.state.outputSuppressed) return;
    showOnMessageLine(ctx, text);
    if (!ctx.settings.writeAllToLog) return;
    if (ctx.state.heldOutput)
        ctx.state.heldOutput->push_back({HeldOutput::To::Log, std::string(text)});
    else
        writeLog(ctx, text);
}

void writeLog(Context& ctx, std::string_view text) {
    const std::string& folder = ctx.settings.logFolder;
    if (!folder.empty() && fs::folderExists(folder)) {
        std::string path = folder + std::string(kLogFileName);
        ctx.state.errorContext = "Attempting to write to log file: " + path;
        // Closed after every text, so a crash of the program loses none; not
        // forced to the disk, which would cost more than the rest of a point.
        fs::appendText(path, text, false);
    } else {
        showOnMessageLine(ctx, "Path for saving log file is invalid.");
    }
}

void reportError(Context& ctx, std::string_view text) {
    if (ctx.state.heldOutput) {
        ctx.state.heldOutput->push_back({HeldOutput::To::Errors, std::string(text)});
        return;
    }
    std::string piece(text);
    piece += kCrLf;
    piece += std::string(35, '-');
    piece += kCrLf;
    ctx.main.errorsPane.append(piece);
    countError(ctx);
}

void writeHeldOutput(Context& ctx, const std::vector<HeldOutput>& held) {
    for (const HeldOutput& piece : held) {
        switch (piece.to) {
            case HeldOutput::To::Status:
                appendStatus(ctx, piece.text);
                break;
            case HeldOutput::To::Log:
                writeLog(ctx, piece.text);
                break;
            case HeldOutput::To::Errors:
                reportError(ctx, piece.text);
                break;
        }
    }
}

void countError(Context& ctx) {
    ctx.state.errorCount += 1;
    int maximum = wholeField(ctx, ctx.settingsDialog.errorLimit, keys::myMaxErrors);
    if (maximum != 0 && ctx.state.errorCount > maximum) {
        ctx.main.errorsPane.append("Maximum number of errors reached. Aborting.\r\n");
        ctx.state.cancelRequested = true;
    }
    ctx.main.errorsLabel.set("Errors: " + std::to_string(ctx.state.errorCount));
}

std::string standardErrorText(const AutomationError& error, std::string_view context, std::string_view lead) {
    std::string text(lead);
    text += kCrLf;
    text += "  ERROR #" + std::to_string(error.number()) + ": " + error.description();
    text += kCrLf;
    text += "Context: ";
    text += context;
    return text;
}

void showStandardError(Context& ctx, const AutomationError& error) {
    ctx.seams.modal.message(standardErrorText(error, ctx.state.errorContext));
}

}  // namespace vantrel
