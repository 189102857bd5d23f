#pragma once
// The stand-in solve-field (tests/programs/FakeSolveField.cpp) first on the
// PATH while this object lives, solving by default, its arguments logged;
// the environment is put back afterwards.
#include "support/TempDirs.h"

#include <algorithm>
#include <cstdlib>
#include <string>

namespace vantrel::test {

class FakeSolveFieldOnPath {
public:
    FakeSolveFieldOnPath() : oldPath_(std::getenv("PATH") ? std::getenv("PATH") : "") {
        setenv("PATH", (std::string(FAKE_PROGRAMS_DIR) + ":" + oldPath_).c_str(), 1);
        setenv("FAKE_SOLVE_ARGS", (logs_.path() + "/args.txt").c_str(), 1);
        setenv("FAKE_SOLVE_MODE", "solve", 1);
    }
    ~FakeSolveFieldOnPath() {
        setenv("PATH", oldPath_.c_str(), 1);
        for (const char* name :
             {"FAKE_SOLVE_ARGS", "FAKE_SOLVE_MODE", "FAKE_SOLVE_ANGLE", "FAKE_SOLVE_STARS", "FAKE_SOLVE_REACH"})
            unsetenv(name);
    }
    FakeSolveFieldOnPath(const FakeSolveFieldOnPath&) = delete;
    FakeSolveFieldOnPath& operator=(const FakeSolveFieldOnPath&) = delete;

    // The argument the last solve-field received after `option`; "<none>" when none.
    std::string argument(const std::string& option) const { return argument(option, calls()); }
    // The same for call `call`, counted from 1.
    std::string argument(const std::string& option, int call) const {
        const std::string text = readAll(logs_.path() + "/args.txt");
        std::size_t from = 0;
        for (int i = 0; i < call; ++i) {
            from = text.find(kCall, from);
            if (from == std::string::npos) return "<none>";
            from += kCall.size() - 1;  // keep the line break before the first argument
        }
        const std::size_t end = std::min(text.find(kCall, from), text.size());
        const std::size_t at = text.find("\n" + option + "\n", from);
        if (at == std::string::npos || at >= end) return "<none>";
        const std::size_t start = at + option.size() + 2;
        return text.substr(start, text.find('\n', start) - start);
    }
    // How many times solve-field was run.
    int calls() const {
        const std::string text = readAll(logs_.path() + "/args.txt");
        int n = 0;
        for (std::size_t at = text.find(kCall); at != std::string::npos; at = text.find(kCall, at + 1)) ++n;
        return n;
    }
    // A folder with nothing in it but the log: as a PATH, one without solve-field.
    const std::string& emptyFolder() const { return logs_.path(); }

private:
    inline static const std::string kCall = "@call\n";
    std::string oldPath_;
    TempDir logs_;
};

}  // namespace vantrel::test
