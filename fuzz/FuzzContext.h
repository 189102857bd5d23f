#pragma once
// A whole core context for one fuzz target: its store and files in a
// throw-away folder, every seam scripted, nothing shown.
#include "support/ScriptedContext.h"

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace vantrel::fuzz {

struct FuzzContext : test::ScriptedContext {
    std::string file(const std::string& name) const { return folder / name; }
};

inline std::string_view textOf(const std::uint8_t* data, std::size_t size) {
    return {reinterpret_cast<const char*>(data), size};
}

}  // namespace vantrel::fuzz
