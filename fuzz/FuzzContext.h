#pragma once
// A whole core context for one fuzz target: its store and files in a
// throw-away folder, every seam scripted, nothing shown.
#include "platform/SettingsStore.h"
#include "state/Context.h"
#include "support/Fakes.h"
#include "support/TempDirs.h"

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace vantrel::fuzz {

struct FuzzContext {
    test::TempDir folder;
    SettingsStore store{folder.path()};
    test::FakeModal modal;
    test::FakeEventPump events;
    test::FakeClipboard clipboard;
    test::FakeWindows windows;
    test::FakeClock clock;
    Context ctx{store, Seams{modal, events, clipboard, windows, clock}};

    std::string file(const std::string& name) const { return folder / name; }
};

inline std::string_view textOf(const std::uint8_t* data, std::size_t size) {
    return {reinterpret_cast<const char*>(data), size};
}

}  // namespace vantrel::fuzz
