#include "points/PointFile.h"

#include "config/Output.h"
#include "platform/AutomationError.h"
#include "platform/AutomationErrors.h"
#include "platform/FileSystem.h"
#include "platform/LineReader.h"
#include "points/PointLine.h"
#include "state/Context.h"

#include <algorithm>
#include <vector>

namespace vantrel {

void enableListButtons(Context& ctx, bool enabled) {
    ctx.main.go.enabled.set(enabled);
    ctx.main.stop.enabled.set(enabled);
    ctx.main.goToPoint.enabled.set(enabled);
}

namespace {

// A file that was not read: no list, and the step that failed on the message line.
std::optional<int> pointFileNotRead(Context& ctx, bool rowsCleared, int n) {
    enableListButtons(ctx, false);
    // Once the rows are cleared the old list is gone and its watchers must hear of it. After a
    // cancel the old list is still in the table, so it is not published anew; only the buttons go
    // off.
    if (rowsCleared) publishPointList(ctx, n);
    showMessage(ctx, "File not opened. Error: " + ctx.state.errorContext);
    return std::nullopt;
}

}  // namespace

std::optional<int> readPointFile(Context& ctx) {
    std::string& step = ctx.state.errorContext;
    step = "Setting up Open dialog.";
    FileDialogRequest request{"Select input mapping file", ctx.settings.unmappedFolder, "*.dat",
                              std::string(kPointFileFilter)};
    step = "User aborted file open.";
    std::optional<std::string> chosen = ctx.seams.modal.openFile(request);
    if (!chosen) return pointFileNotRead(ctx, false, 0);
    return readNamedPointFile(ctx, *chosen);
}

bool usePointLines(Context& ctx, const std::vector<std::string>& lines) {
    if (lines.size() > static_cast<std::size_t>(PointTable::kRows)) return false;
    const int n = static_cast<int>(lines.size());
    for (int row = 0; row < PointTable::kRows; ++row)
        ctx.points[row] = row < n ? PointRow{lines[static_cast<std::size_t>(row)], false} : PointRow{"", true};
    enableListButtons(ctx, n > 0);
    fillPointChooser(ctx, n);
    publishPointList(ctx, n);
    return true;
}

long nextPositionNumber(const Context& ctx) {
    long highest = 0;
    for (int row = 0; row < PointTable::kRows; ++row) {
        const std::string& line = ctx.points[row].line;
        if (line.empty()) continue;
        try {
            highest = std::max(highest, pointNumberOfLine(line));
        } catch (const AutomationError&) {
            // A line without a number does not count.
        }
    }
    return highest + 1;
}

std::optional<int> readNamedPointFile(Context& ctx, const std::string& path) {
    std::string& step = ctx.state.errorContext;
    PointTable& points = ctx.points;
    int n = 0;
    bool rowsCleared = false;
    try {
        step = "Extracting path.";
        ctx.lastFilePath = path;
        showMessage(ctx, "File: " + ctx.lastFilePath);
        for (int row = 0; row < PointTable::kRows; ++row) points[row] = PointRow{"", true};
        rowsCleared = true;

        step = "There was an error opening file with OpenTextFile.";
        LineReader file(ctx.lastFilePath);

        step = "There was an error reading the contents of the file.";
        while (!file.atEnd()) {
            if (n >= PointTable::kRows) throw AutomationError(errnum::SubscriptOutOfRange, "Subscript out of range");
            points[n] = PointRow{file.readLine(), false};
            ++n;
        }

        step = "There was an error filling the internal array with points.";
        for (int row = n; row < PointTable::kRows; ++row) points[row].done = true;
        showMessage(ctx, "Using file: " + std::to_string(n) + " points.");
    } catch (const AutomationError&) {
        return pointFileNotRead(ctx, rowsCleared, n);
    }
    // An empty file leaves no list to run and no entry to show.
    enableListButtons(ctx, n > 0);
    fillPointChooser(ctx, n);
    publishPointList(ctx, n);
    return n;
}

void writePointFile(Context& ctx, const std::string& path) {
    std::string text;
    for (int row = 0; row < PointTable::kRows; ++row) {
        const PointRow& point = ctx.points[row];
        if (point.done) continue;
        text += point.line;
        text += "\r\n";
    }
    // Written beside and renamed over the old file, so a failure never
    // leaves a half-written list in its place.
    fs::replaceFile(path, text);
}

void savePointsThroughDialog(Context& ctx, const FileDialogRequest& request, std::string_view failureLead) {
    std::string& step = ctx.state.errorContext;
    step = "User aborted file save.";
    std::optional<std::string> chosen = ctx.seams.modal.saveFile(request);
    if (!chosen) return;
    try {
        step = "Extracting path.";
        // Remembered before the write, so the failure box names the file just chosen.
        ctx.lastFilePath = *chosen;
        writePointFile(ctx, ctx.lastFilePath);
    } catch (const AutomationError& error) {
        ctx.seams.modal.message(std::string(failureLead) + ctx.lastFilePath + ".\r\n" + step + "\r\n" +
                                std::to_string(error.number()) + ": " + error.description());
    }
}

void saveUnmappedPoints(Context& ctx) {
    savePointsThroughDialog(
        ctx,
        FileDialogRequest{"Select output folder for unmapped points file", ctx.settings.unmappedFolder,
                          "VantrelII_unmapped.dat", std::string(kPointFileFilter)},
        "An error occured while trying to save to file ");
}

void publishPointList(Context& ctx, int n) {
    PointTable& points = ctx.points;
    points.count = std::min(n, PointTable::kRows);
    // A new list has no journal until its reader binds one.
    ctx.journal = JournalState{};
    for (PointRow& row : points.rows) row.state = PointState::Waiting;
    // The last run's progress was about the old list.
    RunProgress& progress = ctx.state.progress;
    progress.phase = RunPhase::Idle;
    progress.pass = progress.passes = progress.visits = progress.passRow = 0;
    progress.currentRow = -1;
    points.changed.notify();
    progress.changed.notify();
}

void fillPointChooser(Context& ctx, int n) {
    std::vector<std::string> entries;
    entries.reserve(static_cast<std::size_t>(n));
    for (int i = 0; i < n; ++i) {
        const std::string& line = ctx.points[i].line;
        entries.push_back(std::to_string(i) + ": az=" + columns(line, 23, 3) + ", alt=" + columns(line, 41, 2));
    }
    ComboField& chooser = ctx.main.pointChooser;
    chooser.clear();
    chooser.items.set(std::move(entries));
    chooser.select(n > 0 ? 0 : -1);
}

}  // namespace vantrel
