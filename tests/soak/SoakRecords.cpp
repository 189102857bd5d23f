#include "soak/SoakRecords.h"

#include <algorithm>
#include <charconv>
#include <optional>

namespace vantrel::soak {

namespace {

constexpr std::string_view kVisitStart = "Position #";
constexpr std::string_view kPassStart = "\nPass #";
// What the status output appends beside each entry of the errors pane.
constexpr std::string_view kErrorMarks[] = {" Bad coordinates",
                                            " Slew failure",
                                            " Take Image failure",
                                            " Error taking the image",
                                            " Error getting image number",
                                            " InsertWCS failure",
                                            " Mapping failure"};
const std::string kErrorEntryEnd = "\r\n" + std::string(35, '-') + "\r\n";
// Failed visits in a row, with no point mapped after them, that end a run: a
// fault it did not recover from. At the soak's fault rate a visit fails about
// one time in three, so this many by chance is beyond belief.
constexpr long kFailedVisitsLost = 25;

bool contains(std::string_view text, std::string_view piece) { return text.find(piece) != std::string_view::npos; }

// Counts without overlap: "aa" is found twice in "aaaa". The piece must not be empty, because the
// search would then stay at one place and the loop would not end.
int occurrences(std::string_view text, std::string_view piece) {
    int count = 0;
    for (std::size_t at = text.find(piece); at != std::string_view::npos; at = text.find(piece, at + piece.size()))
        ++count;
    return count;
}

// Text after the digits is ignored, so "12: x" gives 12. Nothing comes back when the text does not
// start with a number, a leading space included, or when the number does not fit a long.
std::optional<long> leadingNumber(std::string_view text) {
    long value = 0;
    auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (error != std::errc() || end == text.data()) return std::nullopt;
    return value;
}

// Stricter than leadingNumber: the digits must reach the end, so "12 " and "12a" give nothing, and
// neither does an empty text.
std::optional<long> wholeNumber(std::string_view text) {
    long value = 0;
    auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (error != std::errc() || end != text.data() + text.size() || text.empty()) return std::nullopt;
    return value;
}

// Splits at each comma and knows no quoting. Empty fields are kept, so "a,,b" gives three and an
// empty line gives one; the readers below depend on that when they check the number of fields.
std::vector<std::string> fieldsOf(const std::string& line) {
    std::vector<std::string> fields;
    std::size_t start = 0;
    for (;;) {
        const std::size_t comma = line.find(',', start);
        fields.push_back(line.substr(start, comma == std::string::npos ? std::string::npos : comma - start));
        if (comma == std::string::npos) return fields;
        start = comma + 1;
    }
}

Visit visitOf(std::string_view block, int pass) {
    Visit visit;
    visit.pass = pass;
    visit.position = leadingNumber(block.substr(kVisitStart.size())).value_or(0);
    if (const std::size_t img = block.find("  Img #"); img != std::string_view::npos) {
        const std::size_t from = img + 7;
        visit.image = std::string(block.substr(from, block.find(':', from) - from));
        // Mapping reads the number again; when that read fails the CSV line has none.
        visit.csvImage = contains(block.substr(from), " Error getting image number") ? "" : visit.image;
    }
    int marks = 0;
    for (std::string_view mark : kErrorMarks) marks += occurrences(block, mark);
    const bool mapped = contains(block, " OK - mapped point #");
    visit.csvMapped = mapped;
    visit.csvFailed = contains(block, "  MAP ERROR - could not map");
    const bool northAngle = contains(block, "  NORTH ANGLE ERROR - not mapped");
    const bool stars =
        contains(block, "  TOO FEW STARS - not mapped") || contains(block, "  TOO MANY STARS - not mapped");
    visit.unmapped = contains(block, "  ERROR - not mapped") || northAngle || stars;
    // The order the run's loop decides a visit's outcome in. A visit cut
    // short by Stop settles nothing, but a point mapped before it stays mapped.
    if (contains(block, "Mapping cancelled."))
        visit.outcome = mapped ? Outcome::Mapped : Outcome::Unsettled;
    else if (marks > 0 || contains(block, "Slewing error: "))
        visit.outcome = Outcome::Failed;
    else if (contains(block, " - SKIP"))
        visit.outcome = Outcome::OutOfBounds;
    else if (northAngle)
        visit.outcome = Outcome::NorthReject;
    else if (stars)
        visit.outcome = Outcome::StarReject;
    else if (mapped)
        visit.outcome = Outcome::Mapped;
    return visit;
}

// Rows count from 0 and positions from 1, so position 5 belongs to row 4; checkJournal holds each
// line to that.
struct JournalLine {
    int pass = 0;
    long row = 0, position = 0;
    std::string outcome, image;
};

std::vector<JournalLine> readJournal(std::string_view text, std::vector<std::string>& problems, bool& finished) {
    std::vector<JournalLine> entries;
    finished = false;
    for (const std::string& line : linesOf(text)) {
        if (line.empty() || line == "Vantrel II run journal" || line.rfind("list,", 0) == 0 ||
            line.rfind("lines,", 0) == 0 || line.rfind("began,", 0) == 0 || line.rfind("point,", 0) == 0 ||
            line.rfind("time,", 0) == 0)  // a run's time budget, written as it ends
            continue;
        if (line.rfind("finished,", 0) == 0) {
            finished = true;
            continue;
        }
        const std::vector<std::string> f = fieldsOf(line);
        const auto pass = f.size() == 6 ? wholeNumber(f[1]) : std::nullopt;
        const auto row = f.size() == 6 ? wholeNumber(f[2]) : std::nullopt;
        const auto position = f.size() == 6 ? wholeNumber(f[3]) : std::nullopt;
        if (!pass || !row || !position) {
            problems.push_back("journal: a line that does not read: " + line);
            continue;
        }
        entries.push_back({static_cast<int>(*pass), *row, *position, f[4], f[5]});
    }
    return entries;
}

struct CsvLine {
    long position = 0;
    std::string image;
    bool mapped = false;
};

// A line needs nine fields, a whole number first and True or False last. There is no allowance for
// a header or a blank line: either one is reported as a problem.
std::vector<CsvLine> readCsv(std::string_view text, std::vector<std::string>& problems) {
    std::vector<CsvLine> lines;
    for (const std::string& line : linesOf(text)) {
        const std::vector<std::string> f = fieldsOf(line);
        const auto position = f.size() == 9 ? wholeNumber(f[0]) : std::nullopt;
        if (!position || (f[8] != "True" && f[8] != "False")) {
            problems.push_back("CSV: a line that is not nine fields ending True or False: " + line);
            continue;
        }
        lines.push_back({*position, f[3], f[8] == "True"});
    }
    return lines;
}

// The unmapped-points file: its point lines by pass.
std::map<int, std::vector<std::string>> readUnmapped(std::string_view text, std::vector<std::string>& problems) {
    std::map<int, std::vector<std::string>> passes;
    const std::vector<std::string> lines = linesOf(text);
    // Without this exact header the rest is not read, and the empty result is then compared with
    // what the last run should have written.
    if (lines.empty() || lines[0] != "mapNum,Alt,Az,imgNumber,numStars,northAngle,RA,Dec,isMapped") {
        problems.push_back("unmapped-points file: no header line");
        return passes;
    }
    const std::string dashes(84, '-');
    int pass = 0;
    for (std::size_t i = 1; i < lines.size(); ++i) {
        if (lines[i] == dashes) continue;
        if (lines[i].rfind("Unmapped Points, Pass #", 0) == 0) {
            // "Unmapped Points, Pass #" is 23 characters long, so what follows it must be the
            // number alone. An unreadable number is filed under -1, apart from 0, which stands for
            // no pass yet.
            pass = static_cast<int>(wholeNumber(std::string_view(lines[i]).substr(23)).value_or(-1));
            // Creates the entry even when no line follows. A pass with nothing unmapped must
            // appear as an empty list, because checkUnmapped expects one for it.
            passes[pass];
            continue;
        }
        if (pass == 0) problems.push_back("unmapped-points file: a line before the first pass: " + lines[i]);
        passes[pass].push_back(lines[i]);
    }
    return passes;
}

// Tells which outcomes finish a row for good. A north-angle reject, a failure or no outcome leaves
// the row open, and the last run must then end with exit status 1.
bool settles(Outcome outcome) {
    return outcome == Outcome::Mapped || outcome == Outcome::OutOfBounds || outcome == Outcome::StarReject;
}

// The part of a run's status output that goes to the log too: all but the
// first line, written before the log's folder is known.
std::string_view loggedPart(std::string_view out) {
    // For "a\r\nb\r\n" the result is "b\r\n". Output that stops before its first line break has
    // nothing that belongs in the log.
    const std::size_t first = out.find("\r\n");
    return first == std::string_view::npos ? std::string_view() : out.substr(first + 2);
}

class Checker {
public:
    Checker(const SoakFiles& files, const std::vector<Sample>& samples) : files_(files), samples_(samples) {}

    // The journal and the CSV file run on over all runs and are compared with every visit in
    // order, while the unmapped-points file needs the last run's visits alone. checkRun and
    // checkJournal have to come before checkFinalOutcomes, which uses stops_, errors_ and the
    // finished flag.
    Verdict check(long memoryFromVisit, long memorySlackKiB) {
        checkLog();
        std::vector<Visit> visits;
        std::vector<Visit> lastRunVisits;
        for (std::size_t i = 0; i < files_.runs.size(); ++i) {
            const StatusReading status = readStatus(files_.runs[i].out);
            checkRun(i, status);
            visits.insert(visits.end(), status.visits.begin(), status.visits.end());
            if (i + 1 == files_.runs.size()) lastRunVisits = status.visits;
        }
        bool finished = false;
        checkJournal(visits, finished);
        checkCsv(visits);
        checkUnmapped(lastRunVisits);
        checkFinalOutcomes(visits, finished);
        checkMemory(memoryFromVisit, memorySlackKiB);
        figure("visits: " + std::to_string(visits.size()));
        return verdict_;
    }

private:
    void problem(const std::string& text) { verdict_.problems.push_back(text); }
    void figure(const std::string& text) { verdict_.figures.push_back(text); }

    void checkLog() {
        std::string expected;
        // All runs write to one log, so their logged parts are joined in run order and must match
        // it character for character.
        for (const Invocation& run : files_.runs) expected += loggedPart(run.out);
        if (files_.log != expected) {
            // Counts the characters that agree from the start. When one text is merely longer than
            // the other, this ends at the length of the shorter one.
            std::size_t at = 0;
            while (at < expected.size() && at < files_.log.size() && expected[at] == files_.log[at]) ++at;
            problem("the log differs from the status output from character " + std::to_string(at) + " (log " +
                    std::to_string(files_.log.size()) + " characters, status output " +
                    std::to_string(expected.size()) + ")");
        }
    }

    void checkRun(std::size_t index, const StatusReading& status) {
        const Invocation& run = files_.runs[index];
        const std::string name = "run " + std::to_string(index + 1) + ": ";
        const int reported = errorsReported(run.err);
        errors_ += reported;
        if (reported != status.errorMarks)
            problem(name + "the errors pane reported " + std::to_string(reported) +
                    " errors, the status output shows " + std::to_string(status.errorMarks));
        for (std::size_t v = 0; v < status.visits.size(); ++v) {
            const Visit& visit = status.visits[v];
            const bool lastOfRun = v + 1 == status.visits.size();
            if (visit.outcome == Outcome::Unsettled && !(lastOfRun && !status.complete))
                problem(name + "position " + std::to_string(visit.position) + " in pass " + std::to_string(visit.pass) +
                        " has no outcome");
        }
        const bool last = index + 1 == files_.runs.size();
        const int exit = run.exitStatus;
        if (status.cancelled && !run.stopped) problem(name + "cancelled, but no Stop was sent");
        if (exit == 3 && !status.cancelled) problem(name + "exit status 3 without \"Mapping cancelled.\"");
        if (exit == 4 && !errorBoxShown(run.err)) problem(name + "exit status 4 without an error box");
        if ((exit == 0 || exit == 1) && !last)
            problem(name + "exit status " + std::to_string(exit) + " before the last run");
        if ((exit == 0 || exit == 1) && !status.complete && !status.cancelled)
            problem(name + "exit status " + std::to_string(exit) + " without \"Mapping complete.\"");
        if (exit != 0 && exit != 1 && exit != 3 && exit != 4)
            problem(name + "exit status " + std::to_string(exit) + " is not one a run ends with");
        stops_ += run.stopped ? 1 : 0;
        checkMappingGoesOn(name, status.visits);
    }

    // A run that stops mapping for good after a fault leaves rows open that
    // a working observatory would have mapped.
    void checkMappingGoesOn(const std::string& name, const std::vector<Visit>& visits) {
        long failed = 0;
        const Visit* first = nullptr;
        for (const Visit& v : visits) {
            if (v.outcome == Outcome::Mapped) failed = 0, first = nullptr;
            if (v.outcome != Outcome::Failed) continue;
            if (failed++ == 0) first = &v;
        }
        longestLoss_ = std::max(longestLoss_, failed);
        if (failed >= kFailedVisitsLost)
            problem(name + "no point mapped from position " + std::to_string(first->position) + " in pass " +
                    std::to_string(first->pass) + " on: its last " + std::to_string(failed) +
                    " visits failed, with rows still open");
    }

    void checkJournal(const std::vector<Visit>& visits, bool& finished) {
        std::vector<std::string> problems;
        const std::vector<JournalLine> entries = readJournal(files_.journal, problems, finished);
        for (const std::string& p : problems) problem(p);
        std::vector<const Visit*> settled;
        for (const Visit& v : visits)
            if (v.outcome != Outcome::Unsettled) settled.push_back(&v);
        if (entries.size() != settled.size())
            problem("journal: " + std::to_string(entries.size()) + " outcomes, the status output " +
                    std::to_string(settled.size()));
        for (std::size_t i = 0; i < std::min(entries.size(), settled.size()); ++i) {
            const JournalLine& e = entries[i];
            const Visit& v = *settled[i];
            if (e.pass != v.pass || e.position != v.position || e.row != v.position - 1 ||
                e.outcome != outcomeWord(v.outcome) || e.image != v.image) {
                problem("journal: outcome " + std::to_string(i + 1) + " is pass " + std::to_string(e.pass) + " row " +
                        std::to_string(e.row) + " position " + std::to_string(e.position) + " " + e.outcome +
                        " image " + e.image + "; the status output has pass " + std::to_string(v.pass) + " position " +
                        std::to_string(v.position) + " " + outcomeWord(v.outcome) + " image " + v.image);
                return;
            }
        }
    }

    // Works like checkJournal, but on the visits that reached the mapping step. A visit showing
    // neither a mapped point nor a map error is expected to have no CSV line.
    void checkCsv(const std::vector<Visit>& visits) {
        std::vector<std::string> problems;
        const std::vector<CsvLine> lines = readCsv(files_.csv, problems);
        for (const std::string& p : problems) problem(p);
        std::vector<const Visit*> expected;
        for (const Visit& v : visits)
            if (v.csvMapped || v.csvFailed) expected.push_back(&v);
        if (lines.size() != expected.size())
            problem("CSV: " + std::to_string(lines.size()) + " lines, the status output " +
                    std::to_string(expected.size()));
        for (std::size_t i = 0; i < std::min(lines.size(), expected.size()); ++i) {
            const Visit& v = *expected[i];
            // Compared with csvImage and not image, since the number may be missing from the CSV
            // line although the status output shows one.
            if (lines[i].position != v.position || lines[i].image != v.csvImage || lines[i].mapped != v.csvMapped) {
                problem("CSV: line " + std::to_string(i + 1) + " is position " + std::to_string(lines[i].position) +
                        (lines[i].mapped ? " mapped" : " not mapped") + " image " + lines[i].image +
                        "; the status output has position " + std::to_string(v.position) +
                        (v.csvMapped ? " mapped" : " not mapped") + " image " + v.csvImage);
                return;
            }
        }
    }

    // The file is begun anew by each run: it holds the last run's.
    void checkUnmapped(const std::vector<Visit>& lastRunVisits) {
        std::vector<std::string> problems;
        const std::map<int, std::vector<std::string>> passes = readUnmapped(files_.unmapped, problems);
        for (const std::string& p : problems) problem(p);
        std::map<int, std::vector<std::string>> expected;
        for (const Visit& v : lastRunVisits) {
            std::vector<std::string>& lines = expected[v.pass];
            if (!v.unmapped) continue;
            if (v.position < 1 || v.position > static_cast<long>(files_.listLines.size())) {
                problem("status output: position " + std::to_string(v.position) + " is not in the list");
                continue;
            }
            lines.push_back(files_.listLines[static_cast<std::size_t>(v.position - 1)]);
        }
        if (passes != expected) {
            std::size_t fileLines = 0, statusLines = 0;
            for (const auto& [pass, lines] : passes) fileLines += lines.size();
            for (const auto& [pass, lines] : expected) statusLines += lines.size();
            problem("unmapped-points file: " + std::to_string(passes.size()) + " passes, " + std::to_string(fileLines) +
                    " lines; the last run's status output " + std::to_string(expected.size()) + " passes, " +
                    std::to_string(statusLines) + " lines");
        }
    }

    void checkFinalOutcomes(const std::vector<Visit>& visits, bool finished) {
        const long rows = static_cast<long>(files_.listLines.size());
        std::vector<Outcome> finals(static_cast<std::size_t>(rows), Outcome::Unsettled);
        for (const Visit& v : visits) {
            if (v.position < 1 || v.position > rows) continue;
            if (v.outcome != Outcome::Unsettled) finals[static_cast<std::size_t>(v.position - 1)] = v.outcome;
        }
        std::map<std::string, long> counts;
        bool open = false;
        for (long row = 0; row < rows; ++row) {
            const Outcome outcome = finals[static_cast<std::size_t>(row)];
            if (outcome == Outcome::Unsettled) problem("position " + std::to_string(row + 1) + " has no final outcome");
            open = open || !settles(outcome);
            ++counts[outcomeWord(outcome)];
        }
        std::string line = "final outcomes of " + std::to_string(rows) + " rows:";
        for (const auto& [word, count] : counts) line += " " + word + " " + std::to_string(count) + ";";
        figure(line);
        if (files_.runs.empty()) {
            problem("no run");
            return;
        }
        // The last run goes through its passes (0 or 1), or settles every row
        // and then meets an error on closing (4).
        const int exit = files_.runs.back().exitStatus;
        const bool expected = exit == (open ? 1 : 0) || (exit == 4 && !open);
        if (!expected)
            problem("the last run's exit status is " + std::to_string(exit) + " with " +
                    (open ? "rows left open" : "every row done"));
        if (finished == open)
            problem(std::string("the journal is ") +
                    (finished ? "finished with rows left open" : "not finished with every row done"));
        figure("runs: " + std::to_string(files_.runs.size()) + ", of them stopped by the soak: " +
               std::to_string(stops_) + "; last exit status " + std::to_string(exit));
        figure("errors reported: " + std::to_string(errors_));
        figure("most failed visits ending a run, with no point mapped after them: " + std::to_string(longestLoss_));
        long stalls = 0, slewErrors = 0;
        for (const std::string& f : files_.faultsFired) {
            stalls += contains(f, ".Stall move ") ? 1 : 0;
            slewErrors += contains(f, ".SlewError move ") ? 1 : 0;
        }
        figure("faults fired: " + std::to_string(files_.faultsFired.size()) + " (stalls " + std::to_string(stalls) +
               ", slew errors " + std::to_string(slewErrors) + ", errors raised " +
               std::to_string(static_cast<long>(files_.faultsFired.size()) - stalls - slewErrors) + ")");
    }

    void checkMemory(long fromVisit, long slackKiB) {
        bool checked = false;
        for (std::size_t run = 0; run < files_.runs.size(); ++run) {
            std::vector<Sample> mine;
            for (const Sample& s : samples_)
                if (s.run == static_cast<int>(run)) mine.push_back(s);
            if (mine.empty() || mine.back().visits <= fromVisit) continue;
            const auto start =
                std::find_if(mine.begin(), mine.end(), [&](const Sample& s) { return s.visits >= fromVisit; });
            const Sample& last = mine.back();
            const std::string name = "run " + std::to_string(run + 1) + ": ";
            checked = true;
            figure(name + "memory at visit " + std::to_string(mine.front().visits) + " " +
                   std::to_string(mine.front().rssKiB) + " KiB");
            figure(name + "memory at visit " + std::to_string(start->visits) + " " + std::to_string(start->rssKiB) +
                   " KiB, at visit " + std::to_string(last.visits) + " " + std::to_string(last.rssKiB) + " KiB");
            if (last.rssKiB - start->rssKiB > slackKiB)
                problem(name + "resident memory grew by " + std::to_string(last.rssKiB - start->rssKiB) +
                        " KiB from visit " + std::to_string(start->visits) + " to " + std::to_string(last.visits));
            // The fewest files open near each end: a file open for a moment passes, a leak stays.
            auto fewestFiles = [&](long from, long to) {
                int fewest = -1;
                for (const Sample& s : mine)
                    if (s.visits >= from && s.visits <= to && (fewest < 0 || s.fds < fewest)) fewest = s.fds;
                return fewest;
            };
            const int early = fewestFiles(fromVisit, fromVisit + 100);
            const int late = fewestFiles(last.visits - 100, last.visits);
            figure(name + "open files near visit " + std::to_string(fromVisit) + " " + std::to_string(early) +
                   ", near the end " + std::to_string(late));
            if (late > early)
                problem(name + "open files grew from " + std::to_string(early) + " to " + std::to_string(late));
        }
        if (!checked) problem("no run went past visit " + std::to_string(fromVisit) + ": memory was not checked");
    }

    const SoakFiles& files_;
    const std::vector<Sample>& samples_;
    Verdict verdict_;
    int stops_ = 0;
    long errors_ = 0;
    long longestLoss_ = 0;
};

}  // namespace

const char* outcomeWord(Outcome outcome) {
    switch (outcome) {
        case Outcome::Mapped:
            return "mapped";
        case Outcome::OutOfBounds:
            return "out of bounds";
        case Outcome::StarReject:
            return "star-count reject";
        case Outcome::NorthReject:
            return "north-angle reject";
        case Outcome::Failed:
            return "failed";
        case Outcome::Unsettled:
            break;
    }
    return "none";
}

StatusReading readStatus(std::string_view text) {
    StatusReading reading;
    // Counted over the whole text, not summed from the visits, so a mark that stands outside any
    // visit is included.
    for (std::string_view mark : kErrorMarks) reading.errorMarks += occurrences(text, mark);
    reading.cancelled = contains(text, "Mapping cancelled.");
    reading.complete = contains(text, "Mapping complete.");
    // Stays 0 until the first pass header, so a visit shown before any header belongs to pass 0.
    int pass = 0;
    std::size_t at = 0;
    for (;;) {
        const std::size_t visit = text.find(kVisitStart, at);
        const std::size_t header = text.find(kPassStart, at);
        // A text that is not found gives npos, the largest value, so the comparison also holds
        // when one of the two is missing. For a header followed by two visits, the first turn sets
        // the pass and the next two each add a visit with that pass.
        if (header < visit) {
            pass = static_cast<int>(leadingNumber(text.substr(header + kPassStart.size())).value_or(0));
            at = header + kPassStart.size();
            continue;
        }
        if (visit == std::string_view::npos) break;
        // The search starts one character on so that it does not find the same visit again. If
        // nothing follows, both results are npos and the block runs to the end of the text.
        const std::size_t end = std::min(text.find(kVisitStart, visit + 1), text.find(kPassStart, visit + 1));
        reading.visits.push_back(visitOf(text.substr(visit, end - visit), pass));
        at = end == std::string_view::npos ? text.size() : end;
    }
    return reading;
}

// Lines may end in a line feed with or without a carriage return. "a\r\n\r\nb" gives "a", an empty
// line and "b"; a line break at the very end adds no empty line, and a last line without one still
// counts.
std::vector<std::string> linesOf(std::string_view text) {
    std::vector<std::string> lines;
    std::size_t start = 0;
    while (start < text.size()) {
        std::size_t end = text.find('\n', start);
        if (end == std::string_view::npos) end = text.size();
        std::string line(text.substr(start, end - start));
        if (!line.empty() && line.back() == '\r') line.pop_back();
        lines.push_back(std::move(line));
        start = end + 1;
    }
    return lines;
}

// Counts completed entries: one that was cut off before its closing row of dashes is not included.
int errorsReported(std::string_view errors) { return occurrences(errors, kErrorEntryEnd); }

// The text has to match the box's wording letter for letter, spelling included, or exit status 4
// would be reported as having no error box.
bool errorBoxShown(std::string_view errors) { return contains(errors, "An error occured. Details: "); }

// The checker lives for this one call and the verdict is returned by value, so the files and
// samples are not needed afterwards.
Verdict checkSoak(const SoakFiles& files, const std::vector<Sample>& samples, long memoryFromVisit,
                  long memorySlackKiB) {
    return Checker(files, samples).check(memoryFromVisit, memorySlackKiB);
}

}  // namespace vantrel::soak
