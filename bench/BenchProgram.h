#pragma once
// The whole program, started and shown on the offscreen platform, with its
// store and data in throw-away folders and message boxes caught.
#include "app/ui/Program.h"
#include "support/Fakes.h"
#include "support/TempDirs.h"

#include <QApplication>
#include <cstdlib>

namespace vantrel::bench {

// Must be made after the QApplication.
class BenchProgram {
public:
    // `settings`: the store's starting content, INI text.
    explicit BenchProgram(const std::string& settings = "") : program_((prepare(settings), config.path()), &modal) {
        program_.start();
        QApplication::processEvents();
    }
    Program& program() { return program_; }

    test::TempDir config;
    test::TempDir data;
    test::FakeModal modal;

private:
    void prepare(const std::string& settings) {
        setenv("appdata", data.path().c_str(), 1);
        unsetenv("APPDATA");
        if (!settings.empty()) test::writeAll(config / "Corvane Vantrel II.ini", settings);
    }
    Program program_;
};

// Benchmarks need a display platform; without one they use offscreen.
inline void useOffscreenUnlessSet() {
    if (!std::getenv("QT_QPA_PLATFORM")) setenv("QT_QPA_PLATFORM", "offscreen", 1);
}

}  // namespace vantrel::bench
