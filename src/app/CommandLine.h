#pragma once
// The program's command line. With no arguments it opens the main window.
#include <string>
#include <vector>

namespace vantrel {

struct CommandLineResult {
    bool openWindow = false;
    // Set for --export-horizon FILE.
    std::string exportHorizonPath;
    // Set for --run POINTFILE.
    std::string runPointFile;
    int exitCode = 0;
    std::string out;  // for standard output
    std::string err;  // for standard error
};

CommandLineResult parseCommandLine(const std::vector<std::string>& arguments);

}  // namespace vantrel
