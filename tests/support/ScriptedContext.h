#pragma once
// A whole core context with its store in a throw-away folder and every seam
// scripted, for programs that are not GoogleTest tests (fuzz targets,
// benchmarks).
#include "platform/SettingsStore.h"
#include "state/Context.h"
#include "support/Fakes.h"
#include "support/TempDirs.h"

namespace vantrel::test {

struct ScriptedContext {
    TempDir folder;
    SettingsStore store{folder.path()};
    FakeModal modal;
    FakeEventPump events;
    FakeClipboard clipboard;
    FakeWindows windows;
    FakeClock clock;
    Context ctx{store, Seams{modal, events, clipboard, windows, clock}};
};

}  // namespace vantrel::test
