#include "app/CommandLine.h"

#include "config/RunSettings.h"

namespace vantrel {

namespace {
const char* const kUsage =
    "Usage: vantrel2 [--help | --version | --export-horizon FILE | --run POINTFILE]\n"
    "\n"
    "Builds a telescope pointing model. With no arguments, opens the main window.\n"
    "\n"
    "Options:\n"
    "  --help     Show this help and exit.\n"
    "  --version  Show the version and exit.\n"
    "  --export-horizon FILE\n"
    "             Write the stored horizon limits, one line \"azimuth,altitude\"\n"
    "             for each degree 0 to 360, to FILE and exit.\n"
    "  --run POINTFILE\n"
    "             Run a whole mapping run on POINTFILE with no window: status\n"
    "             lines to standard output, messages and errors to standard\n"
    "             error. Exit status 0 all mapped, 1 points left open, 2 list\n"
    "             not read, 3 cancelled (Ctrl+C stops), 4 ended by an error.\n";
}

CommandLineResult parseCommandLine(const std::vector<std::string>& arguments) {
    CommandLineResult result;
    if (arguments.empty()) {
        result.openWindow = true;
    } else if (arguments.size() == 1 && arguments[0] == "--version") {
        result.out = "Vantrel II " + versionText() + "\n";
    } else if (arguments.size() == 1 && arguments[0] == "--help") {
        result.out = kUsage;
    } else if (arguments.size() == 2 && arguments[0] == "--export-horizon" && !arguments[1].empty()) {
        result.exportHorizonPath = arguments[1];
    } else if (arguments.size() == 2 && arguments[0] == "--run" && !arguments[1].empty()) {
        result.runPointFile = arguments[1];
    } else {
        std::string problem = "too many arguments";
        for (const auto& argument : arguments) {
            if (argument == "--export-horizon" || argument == "--run") {
                problem = argument + (argument == "--run" ? " needs one POINTFILE" : " needs one FILE");
                break;
            }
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
