#pragma once
// What a soak leaves behind (each run's status output, errors and exit status,
// the log, the CSV, the unmapped-points file, the run journal and the memory
// samples), read back and checked against each other. Read here on its own,
// not with the program's readers, so that a fault in those shows as a
// disagreement instead of being repeated.
#include <map>
#include <string>
#include <string_view>
#include <vector>

namespace vantrel::soak {

// A row's outcome, by the run journal's words.
enum class Outcome { Mapped, OutOfBounds, StarReject, NorthReject, Failed, Unsettled };
const char* outcomeWord(Outcome outcome);

// One visit of a row, as the status output shows it.
struct Visit {
    int pass = 0;
    long position = 0;
    Outcome outcome = Outcome::Unsettled;
    std::string image;       // "Img #N", empty when none was taken
    std::string csvImage;    // the number read again for the CSV: empty when that read failed
    bool csvMapped = false;  // "OK - mapped point": a CSV line ending True
    bool csvFailed = false;  // "MAP ERROR": a CSV line ending False
    bool unmapped = false;   // a line in the unmapped-points file
};

struct StatusReading {
    std::vector<Visit> visits;
    int errorMarks = 0;  // failures the status output shows (" Slew failure", ...)
    bool cancelled = false;
    bool complete = false;  // "Mapping complete."
};
StatusReading readStatus(std::string_view text);

// The lines of a text, without their breaks (LF or CR LF).
std::vector<std::string> linesOf(std::string_view text);

// Entries of the errors pane (each ends with a line of 35 dashes).
int errorsReported(std::string_view errors);
// Whether the standard error box was shown.
bool errorBoxShown(std::string_view errors);

// One run of the program in the soak.
struct Invocation {
    std::string out, err;
    int exitStatus = 0;
    bool stopped = false;  // the soak sent it Stop
};

// A sample of the program's memory and open files while it ran.
struct Sample {
    int run = 0;      // index into the invocations
    long visits = 0;  // rows visited so far in that run
    long rssKiB = 0;
    int fds = 0;
};

struct SoakFiles {
    std::vector<std::string> listLines;  // the point list, numbered 1 to n in order
    std::vector<Invocation> runs;
    std::string log, csv, unmapped, journal;
    std::vector<std::string> faultsFired;  // the simulator's fault log
};

struct Verdict {
    std::vector<std::string> problems;  // empty: the soak passed
    std::vector<std::string> figures;   // what to print either way
};

// Every check of the soak; `memoryFromVisit` is the visit whose memory the
// last one is compared with, `memorySlackKiB` how much more the last may use.
Verdict checkSoak(const SoakFiles& files, const std::vector<Sample>& samples, long memoryFromVisit = 100,
                  long memorySlackKiB = 5 * 1024);

}  // namespace vantrel::soak
