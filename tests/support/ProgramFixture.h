#pragma once
// The whole program on the offscreen platform for a shell test: its own store
// and data folders (nothing reaches the real ~/.config or ~/.local/share) and
// message boxes and file dialogs answered by a FakeModal.
#include "app/ui/Program.h"
#include "state/Context.h"
#include "support/Fakes.h"
#include "support/TempDirs.h"

#include <gtest/gtest.h>
#include <QString>

#include <cstdlib>
#include <string>

namespace vantrel::test {

class ProgramFixture : public ::testing::Test {
protected:
    ProgramFixture() {
        setenv("appdata", data.path().c_str(), 1);
        unsetenv("APPDATA");
    }

    Context& ctx() { return program.context(); }

    TempDir config;
    TempDir data;
    FakeModal modal;
    Program program{config.path(), &modal};
};

inline std::string str(const QString& text) { return text.toStdString(); }

}  // namespace vantrel::test
