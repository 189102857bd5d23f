#pragma once
// The stand-in solve-field (tests/programs/FakeSolveField.cpp) first on the
// PATH while this object lives, solving by default, its arguments logged;
// the environment is put back afterwards.
#include "support/TempDirs.h"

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
        for (const char* name : {"FAKE_SOLVE_ARGS", "FAKE_SOLVE_MODE", "FAKE_SOLVE_ANGLE", "FAKE_SOLVE_STARS"})
            unsetenv(name);
    }
    FakeSolveFieldOnPath(const FakeSolveFieldOnPath&) = delete;
    FakeSolveFieldOnPath& operator=(const FakeSolveFieldOnPath&) = delete;

    // The argument the last solve-field received after `option`; "<none>" when none.
    std::string argument(const std::string& option) const {
        const std::string text = readAll(logs_.path() + "/args.txt");
        const std::size_t at = text.find(option + "\n");
        if (at == std::string::npos) return "<none>";
        const std::size_t start = at + option.size() + 1;
        return text.substr(start, text.find('\n', start) - start);
    }
    // A folder with nothing in it but the log: as a PATH, one without solve-field.
    const std::string& emptyFolder() const { return logs_.path(); }

private:
    std::string oldPath_;
    TempDir logs_;
};

}  // namespace vantrel::test
