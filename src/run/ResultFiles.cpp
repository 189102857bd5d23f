#include "run/ResultFiles.h"

#include "config/Output.h"
#include "platform/AutomationError.h"
#include "platform/FileSystem.h"
#include "platform/LineBreak.h"
#include "platform/NumberText.h"
#include "state/Context.h"

namespace vantrel {

namespace {

const std::string kDashes(84, '-');

std::string unmappedPath(const Context& ctx) { return ctx.settings.unmappedFolder + std::string(kUnmappedFileName); }

}  // namespace

std::string csvLine(const CsvRecord& r) {
    return std::to_string(r.mapNum) + "," + r.alt + "," + r.az + "," + r.imgNumber + "," + std::to_string(r.numStars) +
           "," + r.northAngle + "," + formatNumber(r.ra) + "," + formatNumber(r.dec) + "," +
           (r.isMapped ? "True" : "False");
}

void beginUnmappedFile(Context& ctx) {
    if (!fs::folderExists(ctx.settings.unmappedFolder)) return;
    fs::replaceFile(unmappedPath(ctx),
                    std::string("mapNum,Alt,Az,imgNumber,numStars,northAngle,RA,Dec,isMapped") + kCrLf);
}

void beginUnmappedPass(Context& ctx, int passNumber) {
    if (!fs::folderExists(ctx.settings.unmappedFolder)) return;
    fs::appendText(unmappedPath(ctx),
                   kDashes + kCrLf + "Unmapped Points, Pass #" + std::to_string(passNumber) + kCrLf + kDashes + kCrLf);
}

void writeCsvLine(Context& ctx, const CsvRecord& record, const std::function<void()>& aboutToWrite) {
    std::string step;
    try {
        step = "Writing line to CSV file: Check if folder " + ctx.settings.csvFolder + " exists.";
        if (!fs::folderExists(ctx.settings.csvFolder)) {
            step = "Writing line to CSV file: Invalid log file path";
            showMessage(ctx, "Path for saving comma-delimiated version of log file is invalid.");
            return;
        }
        step = "Writing line to CSV file: open text file.";
        fs::AppendFile file(ctx.settings.csvFolder + std::string(kCsvFileName));
        if (aboutToWrite) aboutToWrite();
        step = "Writing line to CSV file: write line";
        file.write(csvLine(record) + kCrLf);
        step = "Writing line to CSV file: Close file";
        file.close();
    } catch (const AutomationError& error) {
        ctx.seams.modal.message(standardErrorText(error, step));
    }
}

void writeUnmapped(Context& ctx, int row) { writeUnmappedLine(ctx, ctx.points[row].line); }

void writeUnmappedLine(Context& ctx, const std::string& line) {
    if (!fs::folderExists(ctx.settings.unmappedFolder)) {
        showMessage(ctx, "Path for saving unmapped points log file is invalid.");
        return;
    }
    std::string path = unmappedPath(ctx);
    ctx.state.errorContext = "Attempting to write to file: " + path;
    fs::appendText(path, line + kCrLf);
}

}  // namespace vantrel
