#pragma once
// Commands run from the command line without a window.
#include "app/CommandLine.h"
#include "limits/HorizonFormats.h"

#include <functional>
#include <ostream>
#include <string>

namespace vantrel {

class Clock;

// Where a headless command's time comes from. By default the wall clock, each
// wait for events sleeping 10 ms. Given a clock and a wait that moves it on,
// a command on the simulator takes the same course however busy the machine
// is: the simulator moves its own time on for its waits on such a clock.
struct HeadlessTime {
    const Clock* clock = nullptr;
    std::function<void()> wait;
};

// --export-horizon FILE: the stored horizon profile, filled, written to FILE
// in `format`. Returns the exit status: 0, or 2 with the reason on `err`.
int exportHorizonCommand(const std::string& storeFolder, const std::string& path, std::ostream& err,
                         HorizonFormat format = HorizonFormat::Csv);

// --import-horizon FILE: the file's horizon made the stored profile, as the
// limits editor's Import then Done would. Returns 0 (stored, what was taken
// on `out`) or 2 with the reason on `err`, the store unchanged.
int importHorizonCommand(const std::string& storeFolder, const HorizonRequest& request, std::ostream& out,
                         std::ostream& err);

// --run POINTFILE: start-up as the window does, the point file read as File >
// Select input file reads it, then GO. Status texts go to `out` unchanged;
// message-line texts, error reports and message boxes to `err`, one a line.
// Returns 0 (complete, no point left open), 1 (complete, points left open),
// 2 (file not read or no point), 3 (cancelled), 4 (abandoned by an error).
// SIGINT and SIGTERM act as Stop. With `resume` the list's unfinished run
// journal is gone on with; otherwise its runs begin a new one.
int runCommand(const std::string& storeFolder, const std::string& pointFile, std::ostream& out, std::ostream& err,
               bool resume = false, const HeadlessTime& time = {});

// --check-pointing [K] (`count` "" for the default): the pointing check, its
// lines to `out` as the status pane shows them, messages to `err`. Returns
// 0 passed, 1 failed or no model in use, 2 could not run. SIGINT and SIGTERM
// act as Stop.
int checkPointingCommand(const std::string& storeFolder, const std::string& count, std::ostream& out, std::ostream& err,
                         const HeadlessTime& time = {});

// --generate OUTFILE: the point list dialog's remembered values with the
// options given laid over them, checked as Make List checks them (its message
// boxes to `err`), generated with the meridian clearance in force, and
// written as Save to file writes. The store is only read. Returns 0 (written)
// or 2 (values refused, no list made, or the file not written).
int generateCommand(const std::string& storeFolder, const GenerateRequest& request, std::ostream& err);

}  // namespace vantrel
