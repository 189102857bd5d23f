#include "app/CommandLine.h"

#include "config/RunSettings.h"

namespace vantrel {

namespace {
const char* const kUsage =
    "Usage: vantrel2 [--help | --version]\n"
    "\n"
    "Builds a telescope pointing model. With no arguments, opens the main window.\n"
    "\n"
    "Options:\n"
    "  --help     Show this help and exit.\n"
    "  --version  Show the version and exit.\n";
}

CommandLineResult parseCommandLine(const std::vector<std::string>& arguments) {
    CommandLineResult result;
    if (arguments.empty()) {
        result.openWindow = true;
    } else if (arguments.size() == 1 && arguments[0] == "--version") {
        result.out = "Vantrel II " + versionText() + "\n";
    } else if (arguments.size() == 1 && arguments[0] == "--help") {
        result.out = kUsage;
    } else {
        std::string problem = "too many arguments";
        for (const auto& argument : arguments) {
            if (argument != "--help" && argument != "--version") {
                problem = "unknown option '" + argument + "'";
                break;
            }
        }
        result.err = "vantrel2: " + problem + "\n" + kUsage;
        result.exitCode = 2;
    }
    return result;
}

}  // namespace vantrel
