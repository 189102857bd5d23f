#include "run/RunJournal.h"

#include "config/DataFolder.h"
#include "config/Output.h"
#include "platform/AutomationError.h"
#include "platform/AutomationErrors.h"
#include "platform/CommaFields.h"
#include "platform/FileSystem.h"
#include "platform/LineDiff.h"
#include "platform/LocalTime.h"
#include "points/PointLine.h"
#include "run/ResultFiles.h"
#include "state/Context.h"

#include <cctype>
#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <iterator>
#include <optional>
#include <sstream>
#include <vector>

namespace vantrel {

namespace {

constexpr const char* kFirstLine = "Vantrel II run journal";
constexpr std::string_view kPointPrefix = "point,";
// More lines changed than this and the list is another list, not a mended one.
constexpr int kMostEditsFollowed = 1000;

struct OutcomeWord {
    PointState state;
    const char* word;
};
constexpr OutcomeWord kOutcomes[] = {
    {PointState::Mapped, "mapped"},
    {PointState::Skipped, "out of bounds"},
    {PointState::RejectedStars, "star-count reject"},
    {PointState::RejectedNorthAngle, "north-angle reject"},
    {PointState::Failed, "failed"},
};

const char* wordOf(PointState state) {
    for (const auto& outcome : kOutcomes)
        if (outcome.state == state) return outcome.word;
    return "failed";
}

// What the run's loop leaves done: retried outcomes stay open.
bool settles(PointState state) {
    return state == PointState::Mapped || state == PointState::Skipped || state == PointState::RejectedStars;
}

std::string runsFolder() { return defaultDataFolder() + "/Vantrel/Runs"; }

std::string fileNameOf(const std::string& path) {
    const std::size_t slash = path.find_last_of('/');
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

std::vector<std::string> activeLines(const Context& ctx) {
    std::vector<std::string> lines;
    for (int row = 0; row < ctx.journal.lines; ++row) lines.push_back(ctx.points[row].line);
    return lines;
}

std::string shortHash(const Context& ctx, int n) {
    std::uint32_t hash = 2166136261u;  // FNV-1a
    for (int row = 0; row < n; ++row) {
        for (unsigned char c : ctx.points[row].line) hash = (hash ^ c) * 16777619u;
        hash = (hash ^ '\n') * 16777619u;
    }
    char text[12];
    std::snprintf(text, sizeof text, "%08x", hash);
    return text;
}

std::vector<std::string> fieldsOf(const std::string& line) {
    std::vector<std::string> fields;
    std::size_t start = 0;
    for (std::size_t comma; (comma = line.find(',', start)) != std::string::npos; start = comma + 1)
        fields.push_back(line.substr(start, comma - start));
    fields.push_back(line.substr(start));
    return fields;
}

bool wholeNumber(const std::string& text, long& value) {
    if (text.empty() || text.size() > 12) return false;
    std::size_t at = text[0] == '-' ? 1 : 0;
    if (at == text.size()) return false;
    for (std::size_t i = at; i < text.size(); ++i)
        if (text[i] < '0' || text[i] > '9') return false;
    value = std::stol(text);
    return true;
}

bool readEntry(const std::string& line, int n, JournalEntry& entry) {
    const std::vector<std::string> f = fieldsOf(line);
    if (f.size() != 6 || f[0].size() != 19) return false;
    long pass = 0, row = 0, position = 0;
    if (!wholeNumber(f[1], pass) || !wholeNumber(f[2], row) || !wholeNumber(f[3], position)) return false;
    if (pass < 1 || row < 0 || row >= n) return false;
    for (const auto& outcome : kOutcomes) {
        if (f[4] != outcome.word) continue;
        entry = JournalEntry{f[0], static_cast<int>(pass), static_cast<int>(row), position, outcome.state, f[5]};
        return true;
    }
    return false;
}

void writeFailed(Context& ctx, const std::string& step, const AutomationError& error) {
    if (ctx.journal.writeFailed) return;
    // Told once a run: a box for every point would hold up an unattended run.
    ctx.journal.writeFailed = true;
    ctx.seams.modal.message(standardErrorText(error, step));
}

void append(Context& ctx, const std::string& text, bool toDisk = true) {
    if (ctx.journal.path.empty() || ctx.journal.writeFailed) return;
    const std::string step = "Writing to run journal " + ctx.journal.path;
    try {
        fs::appendText(ctx.journal.path, text, toDisk);
    } catch (const AutomationError& error) {
        writeFailed(ctx, step, error);
    }
}

// "20250105-213000" from "2025-01-05 21:30:00".
std::string compactTime(std::string time) {
    std::string out;
    for (char c : time) {
        if (c >= '0' && c <= '9') out += c;
        if (c == ' ') out += '-';
    }
    return out;
}

// Keeps an old journal beside the new one under the time its run began.
void setAside(Context& ctx, const std::string& path) {
    if (!fs::fileExists(path)) return;
    const JournalReading old = readJournal(path, ctx.journal.lines);
    std::string stamp = compactTime(old.began);
    if (stamp.size() != 15) stamp = compactTime(formatDateTime(ctx.seams.clock.now()));
    const std::string stem = path.substr(0, path.size() - std::string(".journal").size()) + "-" + stamp;
    std::string target = stem + ".journal";
    for (int n = 2; fs::fileExists(target); ++n) target = stem + "-" + std::to_string(n) + ".journal";
    if (std::rename(path.c_str(), target.c_str()) != 0) {
        try {
            fs::raiseFileError(errno);
        } catch (const AutomationError& error) {
            writeFailed(ctx, "Setting aside run journal " + path, error);
        }
    }
}

// Whether the CSV file holds the mapped line of `entry`: position, image
// number and True. A CSV file that does not read is not second-guessed.
bool csvHoldsMapping(const Context& ctx, const JournalEntry& entry) {
    const std::optional<std::string> csv = fs::readFile(ctx.settings.csvFolder + std::string(kCsvFileName));
    if (!csv) return true;
    std::istringstream lines(*csv);
    for (std::string line; std::getline(lines, line);) {
        if (!line.empty() && line.back() == '\r') line.pop_back();
        const std::vector<std::string_view> fields = splitCommas(line);
        if (fields.size() == 9 && fields[0] == std::to_string(entry.position) && fields[3] == entry.image &&
            fields[8] == "True")
            return true;
    }
    return false;
}

// A mapped row is journaled just before its CSV line is written, so a kill
// between the two leaves the last mapped entry without its line: that row
// was not recorded and is visited again.
void dropUnrecordedMapping(const Context& ctx, JournalReading& reading) {
    for (auto it = reading.entries.rbegin(); it != reading.entries.rend(); ++it) {
        if (it->outcome != PointState::Mapped) continue;
        if (!csvHoldsMapping(ctx, *it)) reading.entries.erase(std::next(it).base());
        return;
    }
}

int restoreRows(Context& ctx, const JournalReading& reading) {
    const int n = ctx.journal.lines;
    for (const JournalEntry& entry : reading.entries) {
        PointRow& point = ctx.points[entry.row];
        point.done = settles(entry.outcome);
        point.state = entry.outcome;
    }
    int done = 0;
    for (int row = 0; row < n; ++row) done += ctx.points[row].done ? 1 : 0;
    ctx.points.changed.notify();
    return done;
}

void noteUnreadable(Context& ctx, const JournalReading& reading) {
    if (reading.unreadable == 1)
        showMessage(ctx, "Run journal: one line could not be read and was left out.");
    else if (reading.unreadable > 1)
        showMessage(
            ctx, "Run journal: " + std::to_string(reading.unreadable) + " lines could not be read and were left out.");
}

int doneIn(const JournalReading& reading, int n) {
    std::vector<bool> done(static_cast<std::size_t>(n), false);
    for (const JournalEntry& entry : reading.entries)
        done[static_cast<std::size_t>(entry.row)] = settles(entry.outcome);
    int count = 0;
    for (bool d : done) count += d ? 1 : 0;
    return count;
}

std::string lastTimeOf(const JournalReading& reading) {
    return reading.entries.empty() ? reading.began : reading.entries.back().time;
}

std::string headerText(const Context& ctx, const std::string& began) {
    const JournalState& journal = ctx.journal;
    std::string text = std::string(kFirstLine) + "\nlist," + journal.listPath + "\nlines," +
                       std::to_string(journal.lines) + "\nbegan," + began + "\n";
    // Kept so that a later version of the file can tell which of its lines are these.
    for (int row = 0; row < journal.lines; ++row) text.append(kPointPrefix).append(ctx.points[row].line) += '\n';
    return text;
}

bool runsFolderReady(Context& ctx) {
    if (fs::createFolders(runsFolder()).empty()) return true;
    writeFailed(ctx, "Creating folder " + runsFolder(), AutomationError(errnum::PathNotFound, "Path not found"));
    return false;
}

// "night.dat-1a2b3c4d.journal" for the list file "night.dat"; not one set aside under its date.
bool isJournalOf(const std::string& listName, const std::string& fileName) {
    const std::string ending = ".journal";
    if (fileName.size() != listName.size() + 1 + 8 + ending.size() || fileName.rfind(listName + "-", 0) != 0 ||
        fileName.compare(fileName.size() - ending.size(), ending.size(), ending) != 0)
        return false;
    for (std::size_t i = listName.size() + 1; i < listName.size() + 9; ++i)
        if (std::isxdigit(static_cast<unsigned char>(fileName[i])) == 0) return false;
    return true;
}

// An unfinished journal of another version of the active list's file, its
// outcomes moved to the rows that hold the same lines now.
struct EarlierVersion {
    std::string path;
    JournalReading carried;
    int differing = 0;
};

std::optional<EarlierVersion> readEarlierVersion(const Context& ctx, const std::string& path,
                                                 const std::vector<std::string>& lines) {
    JournalReading reading = readJournal(path, PointTable::kRows);
    if (!reading.exists || reading.finished || reading.listLines.empty()) return std::nullopt;
    const int before = static_cast<int>(reading.listLines.size());
    const std::size_t read = reading.entries.size();
    std::erase_if(reading.entries, [before](const JournalEntry& entry) { return entry.row >= before; });
    reading.unreadable += static_cast<int>(read - reading.entries.size());
    dropUnrecordedMapping(ctx, reading);
    const std::optional<LineMatch> match = matchLines(reading.listLines, lines, kMostEditsFollowed);
    if (!match) return std::nullopt;
    std::vector<int> rowNow(static_cast<std::size_t>(before), -1);
    for (std::size_t row = 0; row < match->before.size(); ++row)
        if (match->before[row] >= 0) rowNow[static_cast<std::size_t>(match->before[row])] = static_cast<int>(row);
    EarlierVersion earlier{path, std::move(reading), match->differing};
    std::vector<JournalEntry> kept;
    for (JournalEntry entry : earlier.carried.entries) {
        entry.row = rowNow[static_cast<std::size_t>(entry.row)];
        if (entry.row >= 0) kept.push_back(std::move(entry));
    }
    earlier.carried.entries = std::move(kept);
    // A version with nothing done on the lines kept has nothing to go on with.
    if (doneIn(earlier.carried, static_cast<int>(lines.size())) == 0) return std::nullopt;
    return earlier;
}

// The most recently written of them.
std::optional<EarlierVersion> earlierVersion(const Context& ctx) {
    const std::string name = fileNameOf(ctx.journal.listPath);
    const std::vector<std::string> lines = activeLines(ctx);
    std::optional<EarlierVersion> latest;
    std::error_code error;
    for (std::filesystem::directory_iterator it(runsFolder(), error), end; !error && it != end; it.increment(error)) {
        const std::string path = runsFolder() + "/" + it->path().filename().string();
        if (path == ctx.journal.path || !isJournalOf(name, it->path().filename().string())) continue;
        std::optional<EarlierVersion> earlier = readEarlierVersion(ctx, path, lines);
        if (earlier && (!latest || lastTimeOf(earlier->carried) > lastTimeOf(latest->carried)))
            latest = std::move(earlier);
    }
    return latest;
}

// Goes on with what an earlier version carries over: the list's own journal
// begins with it, so a crash from here on loses none of it, and the earlier
// one is set aside. Gives the rows done.
int goOnFromEarlier(Context& ctx, const EarlierVersion& earlier) {
    const int done = restoreRows(ctx, earlier.carried);
    ctx.journal.fresh = false;
    if (runsFolderReady(ctx)) {
        std::string text = headerText(ctx, earlier.carried.began);
        for (const JournalEntry& entry : earlier.carried.entries) text += journalLine(entry) + "\n";
        append(ctx, text);
    }
    setAside(ctx, earlier.path);
    return done;
}

std::string linesDiffer(int count) { return std::to_string(count) + (count == 1 ? " line differs" : " lines differ"); }

std::string finishedText(const JournalReading& reading, int n) {
    const int done = doneIn(reading, n);
    if (done == n) return "This list was completely mapped on " + reading.finishedAt + "; nothing to resume.";
    // A model good enough finishes the journal with rows left open.
    return "The run of this list ended on " + reading.finishedAt + " with the model good enough (" +
           std::to_string(done) + " of " + std::to_string(n) + " points done); nothing to resume.";
}

}  // namespace

std::string journalPathFor(const Context& ctx, const std::string& listPath, int n) {
    return runsFolder() + "/" + fileNameOf(listPath) + "-" + shortHash(ctx, n) + ".journal";
}

std::string journalLine(const JournalEntry& e) {
    return e.time + "," + std::to_string(e.pass) + "," + std::to_string(e.row) + "," + std::to_string(e.position) +
           "," + wordOf(e.outcome) + "," + e.image;
}

JournalReading readJournal(const std::string& path, int n) {
    JournalReading reading;
    const std::optional<std::string> text = fs::readFile(path);
    if (!text) return reading;
    reading.exists = true;
    std::size_t start = 0;
    bool first = true;
    while (start < text->size()) {
        const std::size_t end = text->find('\n', start);
        // A last line without its break was cut by a crash.
        if (end == std::string::npos) {
            ++reading.unreadable;
            break;
        }
        std::string line = text->substr(start, end - start);
        start = end + 1;
        if (!line.empty() && line.back() == '\r') line.pop_back();
        if (line.empty()) continue;
        if (first) {
            first = false;
            if (line == kFirstLine) continue;
        }
        if (line.rfind("list,", 0) == 0 || line.rfind("lines,", 0) == 0) continue;
        if (line.rfind(kPointPrefix, 0) == 0) {
            reading.listLines.push_back(line.substr(kPointPrefix.size()));
            continue;
        }
        if (line.rfind("began,", 0) == 0) {
            reading.began = line.substr(6);
            continue;
        }
        if (line.rfind("finished,", 0) == 0) {
            reading.finished = true;
            reading.finishedAt = line.substr(9);
            continue;
        }
        if (std::optional<TimeTotals> budget = readBudgetJournalLine(line)) {
            reading.budgets.push_back(*budget);
            continue;
        }
        JournalEntry entry;
        if (readEntry(line, n, entry))
            reading.entries.push_back(std::move(entry));
        else
            ++reading.unreadable;
    }
    return reading;
}

void bindJournal(Context& ctx, const std::string& listPath, int n) {
    ctx.journal = JournalState{journalPathFor(ctx, listPath, n), listPath, n, true, false};
}

void offerToContinue(Context& ctx) {
    if (ctx.journal.path.empty()) return;
    JournalReading reading = readJournal(ctx.journal.path, ctx.journal.lines);
    if (!reading.exists) {
        const std::optional<EarlierVersion> earlier = earlierVersion(ctx);
        if (!earlier) return;
        const std::string question = "This list was partly mapped on " + lastTimeOf(earlier->carried) +
                                     " before it was changed (" + linesDiffer(earlier->differing) + "; " +
                                     std::to_string(doneIn(earlier->carried, ctx.journal.lines)) + " of " +
                                     std::to_string(ctx.journal.lines) +
                                     " points done on the lines that did not change). Continue where it stopped?";
        if (ctx.seams.modal.message(question, MsgButtons::YesNo) == MsgResult::Yes) {
            goOnFromEarlier(ctx, *earlier);
            noteUnreadable(ctx, earlier->carried);
        } else {
            setAside(ctx, earlier->path);
        }
        return;
    }
    if (reading.finished) return;
    dropUnrecordedMapping(ctx, reading);
    const std::string when = lastTimeOf(reading);
    const std::string question = "This list was partly mapped on " + when + " (" +
                                 std::to_string(doneIn(reading, ctx.journal.lines)) + " of " +
                                 std::to_string(ctx.journal.lines) + " points done). Continue where it stopped?";
    if (ctx.seams.modal.message(question, MsgButtons::YesNo) == MsgResult::Yes) {
        restoreRows(ctx, reading);
        ctx.journal.fresh = false;
        noteUnreadable(ctx, reading);
    } else {
        setAside(ctx, ctx.journal.path);
    }
}

Resumed continueJournal(Context& ctx) {
    if (ctx.journal.path.empty()) return Resumed::Nothing;
    const std::string of = " of " + std::to_string(ctx.journal.lines) + " points done";
    JournalReading reading = readJournal(ctx.journal.path, ctx.journal.lines);
    if (!reading.exists) {
        const std::optional<EarlierVersion> earlier = earlierVersion(ctx);
        if (!earlier) return Resumed::Nothing;
        const int done = goOnFromEarlier(ctx, *earlier);
        showMessage(
            ctx, "Continuing the run journal of this list before it was changed: " + linesDiffer(earlier->differing) +
                     "; " + std::to_string(done) + of + " on the lines that did not change.");
        noteUnreadable(ctx, earlier->carried);
        return Resumed::GoneOn;
    }
    if (reading.finished) {
        showMessage(ctx, finishedText(reading, ctx.journal.lines));
        return Resumed::WasFinished;
    }
    dropUnrecordedMapping(ctx, reading);
    const int done = restoreRows(ctx, reading);
    ctx.journal.fresh = false;
    showMessage(ctx, "Continuing the run journal: " + std::to_string(done) + of + ".");
    noteUnreadable(ctx, reading);
    return Resumed::GoneOn;
}

void beginJournalRun(Context& ctx) {
    JournalState& journal = ctx.journal;
    journal.writeFailed = false;
    if (journal.path.empty()) return;
    if (!runsFolderReady(ctx)) return;
    if (journal.fresh) {
        setAside(ctx, journal.path);
        journal.fresh = false;
        append(ctx, headerText(ctx, formatDateTime(ctx.seams.clock.now())));
        return;
    }
    // A line torn by a crash stays alone on its line, so the next one reads.
    const std::optional<std::string> text = fs::readFile(journal.path);
    if (text && !text->empty() && text->back() != '\n') append(ctx, "\n");
}

void journalOutcome(Context& ctx, int pass, int row, PointState outcome, const std::string& image, bool toDisk) {
    if (ctx.journal.path.empty() || row < 0 || row >= ctx.journal.lines) return;
    long position = 0;
    try {
        position = pointNumberOfLine(ctx.points[row].line);
    } catch (const AutomationError&) {
        // A line without a number is journaled by its row alone.
    }
    append(ctx, journalLine({formatDateTime(ctx.seams.clock.now()), pass, row, position, outcome, image}) + "\n",
           toDisk);
}

void syncJournal(Context& ctx) {
    if (ctx.journal.path.empty() || ctx.journal.writeFailed) return;
    try {
        fs::forceToDisk(ctx.journal.path);
    } catch (const AutomationError& error) {
        writeFailed(ctx, "Writing to run journal " + ctx.journal.path, error);
    }
}

void journalTimeBudget(Context& ctx, const TimeTotals& totals) {
    if (ctx.journal.path.empty()) return;
    append(ctx, budgetJournalLine(totals) + "\n");
}

void finishJournal(Context& ctx) {
    if (ctx.journal.path.empty()) return;
    append(ctx, "finished," + formatDateTime(ctx.seams.clock.now()) + "\n");
    // Nothing is left to journal for this list.
    ctx.journal.path.clear();
}

}  // namespace vantrel
