#pragma once
// Commands run from the command line without a window.
#include <ostream>
#include <string>

namespace vantrel {

// --export-horizon FILE: the stored horizon profile, filled, written to FILE.
// Returns the exit status: 0, or 2 with the reason on `err`.
int exportHorizonCommand(const std::string& storeFolder, const std::string& path, std::ostream& err);

}  // namespace vantrel
