#pragma once
// The run journal the active list's runs write to: set when a list is read
// from a file, cleared when any other list becomes active.
#include <string>

namespace vantrel {

struct JournalState {
    // Empty: the active list has no journal (a list made or handed over).
    std::string path;
    std::string listPath;
    int lines = 0;
    // The next run starts the journal anew; once begun, later runs of the
    // same list go on in it, as their done flags do.
    bool fresh = true;
    // A write failed in this run: told once, the run goes on.
    bool writeFailed = false;
};

}  // namespace vantrel
