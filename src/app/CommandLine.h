#pragma once
// The program's command line. With no arguments it opens the main window.
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace vantrel {

// --generate OUTFILE [options]: the options given, each as its name without
// the dashes and its text ("density", "30"); unchecked beyond 0|1 boxes.
struct GenerateRequest {
    std::string outFile;
    std::vector<std::pair<std::string, std::string>> options;
};

// --analyse [MODELFILE] [--exclude LIST] [--terms LIST] [--json],
// --export-tpoint FILE [MODELFILE], --suggest K OUTFILE [MODELFILE] and
// --use-model [MODELFILE | off]
// [--first N]. Lists and numbers are checked by the command.
struct ModelRequest {
    std::string exportFile;  // set for --export-tpoint and --suggest
    std::string count;       // --suggest's K
    std::string first;       // --suggest's first position number; empty: after the model's points
    std::string modelFile;   // empty: the active backend's model file
    std::string exclude;     // "3,17"
    std::string terms;       // "IH,ID,CH"
    std::string noise;       // --predict's S; empty: from the model
    bool json = false;
    bool keepAll = false;  // --keep-all: no point left out automatically
};

// --import-horizon FILE [--format NAME] [--rotation DEG] and
// --export-horizon FILE [--format NAME]. The format name is checked here,
// the rotation by the command.
struct HorizonRequest {
    std::string file;
    std::string format;    // empty: recognised (import) or our csv (export)
    std::string rotation;  // empty: none
};

struct CommandLineResult {
    bool openWindow = false;
    // Set for --export-horizon FILE.
    std::string exportHorizonPath;
    // --export-horizon's --format NAME; empty for the csv of old.
    std::string exportHorizonFormat;
    std::optional<HorizonRequest> importHorizon;
    // Set for --run POINTFILE.
    std::string runPointFile;
    // --resume after --run POINTFILE: go on in the list's unfinished run journal.
    bool resume = false;
    std::optional<GenerateRequest> generate;
    std::optional<ModelRequest> analyse;
    std::optional<ModelRequest> exportTpoint;
    std::optional<ModelRequest> suggest;
    std::optional<ModelRequest> useModel;  // modelFile "off" stops using one
    std::optional<ModelRequest> predict;   // modelFile holds the LIST
    // --check-pointing [K]: K as given (checked by the command); "" for the default.
    std::optional<std::string> checkPointing;
    int exitCode = 0;
    std::string out;  // for standard output
    std::string err;  // for standard error
};

// The --generate options that set a text field, and those that set a box.
inline constexpr const char* kGenerateTextOptions[] = {"density", "low-alt", "high-alt",
                                                       "low-az",  "high-az", "init-radius"};
inline constexpr const char* kGenerateBoxOptions[] = {"alt-first", "east-first", "init"};

CommandLineResult parseCommandLine(const std::vector<std::string>& arguments);

}  // namespace vantrel
