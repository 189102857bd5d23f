#pragma once
// What a run that ended by a failure must leave: the log ending with what the
// status pane showed, the log, CSV (nine fields a line) and unmapped-points
// files of whole CR LF lines, and a run journal of whole lines that all read.
#include "run/RunJournal.h"
#include "support/TempDirs.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <sstream>
#include <string>

namespace vantrel::test {

// Every line of the file ends with `lineEnd`; an absent or empty file passes.
inline void expectWholeLines(const std::string& path, const std::string& lineEnd = "\r\n") {
    const std::string text = readAll(path);
    if (text.empty()) return;
    EXPECT_EQ(text.substr(text.size() - lineEnd.size()), lineEnd) << path << " ends in a partial line";
    if (lineEnd != "\r\n") return;
    std::size_t bare = 0;
    for (std::size_t at = text.find('\n'); at != std::string::npos; at = text.find('\n', at + 1))
        if (at == 0 || text[at - 1] != '\r') ++bare;
    EXPECT_EQ(bare, 0u) << path << " has a line break without CR";
}

// The log, CSV and unmapped-points files in `folder` (ending in "/").
inline void expectRunFilesWhole(const std::string& folder, const std::string& statusPane) {
    const std::string log = readAll(folder + "vantrel2.log");
    EXPECT_TRUE(log.size() >= statusPane.size() &&
                log.compare(log.size() - statusPane.size(), statusPane.size(), statusPane) == 0)
        << "log:\n"
        << log << "\npane:\n"
        << statusPane;
    expectWholeLines(folder + "vantrel2.log");
    expectWholeLines(folder + "vantrel2.csv");
    for (std::istringstream csv(readAll(folder + "vantrel2.csv")); !csv.eof();) {
        std::string line;
        std::getline(csv, line);
        if (line.empty()) continue;
        EXPECT_EQ(std::count(line.begin(), line.end(), ','), 8) << line;
    }
    expectWholeLines(folder + "vantrel_unmapped.dat");
}

// The journal of a list of `rows` rows: whole lines, every one read.
inline JournalReading expectJournalWhole(const std::string& path, int rows) {
    expectWholeLines(path, "\n");
    JournalReading journal = readJournal(path, rows);
    EXPECT_TRUE(journal.exists) << path;
    EXPECT_EQ(journal.unreadable, 0) << readAll(path);
    return journal;
}

}  // namespace vantrel::test
