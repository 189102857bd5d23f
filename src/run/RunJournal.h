#pragma once
// The run journal: one file a point list, in <data folder>/Runs, named after
// the list's file and a short hash of its lines. A header (with the list's
// lines), then one line a row outcome, each forced to disk, so that a run cut
// short by a crash, a power cut or the end of the night can go on where it
// stopped, also after a line of the list was mended.
#include "state/PointTable.h"
#include "state/TimeBudget.h"

#include <string>
#include <vector>

namespace vantrel {

struct Context;

struct JournalEntry {
    std::string time;
    int pass = 0;
    int row = 0;
    long position = 0;
    PointState outcome = PointState::Waiting;
    std::string image;
};

struct JournalReading {
    bool exists = false;
    bool finished = false;
    std::string finishedAt;
    std::string began;
    // The list's lines as its first run found them; journals written before
    // they were kept have none.
    std::vector<std::string> listLines;
    std::vector<JournalEntry> entries;
    // Each run's time budget, in the order of the runs ("time," lines).
    std::vector<TimeTotals> budgets;
    int unreadable = 0;  // lines left out: torn by a crash, or not ours
};

// "list.dat-1a2b3c4d.journal" in the Runs folder of the data folder, for the
// first `n` rows of the active list read from `listPath`.
std::string journalPathFor(const Context& ctx, const std::string& listPath, int n);

// Reads a journal of a list of `n` rows; rows outside it do not read.
JournalReading readJournal(const std::string& path, int n);

// The journal line of one outcome, without its line break.
std::string journalLine(const JournalEntry& entry);

// After a list was read from `listPath`: its journal, to be begun anew by the next run.
void bindJournal(Context& ctx, const std::string& listPath, int n);

// File > Select input file, after the list was read: when its journal is
// unfinished, asks whether to go on. Yes restores the rows done; No keeps
// the old journal under its date and begins a new one. A list without a
// journal of its own is offered the unfinished journal of an earlier version
// of the same file, counting done only the rows whose lines did not change.
void offerToContinue(Context& ctx);

enum class Resumed {
    Nothing,      // no journal to go on in: the run maps the whole list
    GoneOn,       // the rows done are restored
    WasFinished,  // the list's journal is finished: nothing to run
};
// --run --resume: goes on without asking, as Yes would, and says so on the
// message line; a finished journal is said there too.
Resumed continueJournal(Context& ctx);

// The run's start: a journal begun anew keeps its predecessor under its date.
void beginJournalRun(Context& ctx);
// One row's outcome in pass `pass`; without `toDisk`, syncJournal forces it to disk later.
void journalOutcome(Context& ctx, int pass, int row, PointState outcome, const std::string& image, bool toDisk = true);
void syncJournal(Context& ctx);
// The run's time budget, after its last visit: a "time," line of its own.
void journalTimeBudget(Context& ctx, const TimeTotals& totals);
// Every row done: the journal is finished and no longer offered.
void finishJournal(Context& ctx);

}  // namespace vantrel
