#include "app/CommandLine.h"

#include "limits/HorizonFormats.h"
#include "state/RunSettings.h"

#include <algorithm>
#include <iterator>

namespace vantrel {

namespace {
const char* const kUsage =
    "Usage: vantrel2 [--help | --version | --export-horizon FILE [--format NAME] |\n"
    "                 --import-horizon FILE [--format NAME] [--rotation DEG] |\n"
    "                 --run POINTFILE [--resume] |\n"
    "                 --generate OUTFILE [GRID OPTIONS] |\n"
    "                 --analyse [MODELFILE] [MODEL OPTIONS] | --export-tpoint FILE [MODELFILE] |\n"
    "                 --suggest K OUTFILE [MODELFILE] [--first N] |\n"
    "                 --use-model [MODELFILE | off] | --check-pointing [K] |\n"
    "                 --predict LIST [--noise S] [--terms LIST]]\n"
    "\n"
    "Builds a telescope pointing model. With no arguments, opens the main window.\n"
    "\n"
    "Options:\n"
    "  --help     Show this help and exit.\n"
    "  --version  Show the version and exit.\n"
    "  --export-horizon FILE\n"
    "             Write the stored horizon limits, one line \"azimuth,altitude\"\n"
    "             for each degree 0 to 360, to FILE and exit. With --format NAME,\n"
    "             write it in that horizon format instead (see below).\n"
    "  --import-horizon FILE\n"
    "             Read the horizon in FILE, reduce it to control points that keep\n"
    "             its shape within a degree, and store it as the horizon limits.\n"
    "             The format is recognised from the content, then the extension;\n"
    "             --format NAME names it. --rotation DEG turns a landscape file.\n"
    "             Exit status 0 stored, 2 not (the reason names the line).\n"
    "  --run POINTFILE\n"
    "             Run a whole mapping run on POINTFILE with no window: status\n"
    "             lines to standard output, messages and errors to standard\n"
    "             error. Exit status 0 all mapped, 1 points left open, 2 list\n"
    "             not read, 3 cancelled (Ctrl+C stops), 4 ended by an error.\n"
    "  --resume   With --run: go on where the last run of the same list stopped\n"
    "             (a crash, a power cut, Ctrl+C), from its run journal; the rows\n"
    "             it settled are not visited again; a mended list counts only rows\n"
    "             whose lines did not change; a finished list is not run again\n"
    "             (exit status 0). Without it a run begins a new journal.\n"
    "  --generate OUTFILE\n"
    "             Make a point list as the point list dialog's Make List does and\n"
    "             write it to OUTFILE. Options not given take the dialog's\n"
    "             remembered values. Refusals go to standard error. Exit status\n"
    "             0 written, 2 values refused, no list made or file not written.\n"
    "\n"
    "Grid options (with --generate):\n"
    "  --density D        density factor, 5 to 50\n"
    "  --low-alt A        lowest altitude\n"
    "  --high-alt A       highest altitude, 45 to 85\n"
    "  --low-az Z         lowest azimuth, 5 or more\n"
    "  --high-az Z        highest azimuth, 354 or less\n"
    "  --alt-first 0|1    1: columns of equal azimuth; 0: rows of equal altitude\n"
    "  --east-first 0|1   1: start east of the meridian\n"
    "  --init 0|1         1: a small cluster around the first point\n"
    "  --init-radius R    the cluster's radius in degrees, 1 to 3\n"
    "  --analyse [MODELFILE]\n"
    "             Fit the pointing model to the points of MODELFILE (by default the\n"
    "             model file of the observatory in use; a TPOINT-style file is read\n"
    "             too) and print each term as \"NAME value sigma\" in arc seconds,\n"
    "             the sky RMS before and after, warnings and outliers. Exit status\n"
    "             0 with a fit, 2 without.\n"
    "  --export-tpoint FILE [MODELFILE]\n"
    "             Write the points of MODELFILE as a TPOINT-style input file.\n"
    "             Exit status 0 written, 2 not.\n"
    "  --suggest K OUTFILE [MODELFILE]\n"
    "             Choose K (1 to 500) new positions where points would best pin\n"
    "             down the fitted terms, within the horizon limits and the point list\n"
    "             dialog's altitudes, and write them to OUTFILE as a point list.\n"
    "             --first N numbers them from N (by default one more than the\n"
    "             model's points). Exit status 0 written, 2 not.\n"
    "  --use-model [MODELFILE | off]\n"
    "             Fit MODELFILE as --analyse does and point with that model: every\n"
    "             slew then goes where the modelled optics land on the target. off\n"
    "             stops using it. Exit status 0 done, 2 not.\n"
    "  --predict LIST [--noise S] [--terms LIST]\n"
    "             Before running the point list LIST, print the sigma each term's\n"
    "             fit will have, \"NAME sigma\" in arc seconds, for a noise of S\n"
    "             arc seconds on each axis (by default the RMS of the model in use\n"
    "             or of the model file over the two axes, else 5), at the site and\n"
    "             on the mount of the model file. Then a warning for each pair of\n"
    "             terms the list cannot tell apart, with the points that would.\n"
    "             --terms as with --analyse (default the six base terms). Exit\n"
    "             status 0, 2 with the reason.\n"
    "  --check-pointing [K]\n"
    "             Slew to K (3 to 200, default 12) fresh positions away from the\n"
    "             model's points, expose and solve each, never adding it to the\n"
    "             model, and print how far off each one pointed, the median, 95 %\n"
    "             and largest error, and a verdict against the model in use's RMS.\n"
    "             The points are kept in pointing-check-YYYYMMDD-HHMMSS.csv beside\n"
    "             the model file. Exit status 0 passed, 1 failed or no model in\n"
    "             use, 2 could not run (Ctrl+C stops).\n"
    "\n"
    "Model options (with --analyse):\n"
    "  --exclude LIST     leave out these points, numbered from 1: 3,17\n"
    "  --terms LIST       fit exactly these terms: IH,ID,CH (otherwise the six\n"
    "                     base terms and the optional ones that clearly help)\n"
    "  --keep-all         fit every point: leave no gross outlier out automatically\n"
    "  --json             print the report as JSON\n"
    "\n"
    "Horizon formats (--format NAME with --import-horizon, --export-horizon):\n"
    "  hpts          JSON list of [altitude, azimuth] pairs\n"
    "  hpts-csv      whole-number \"altitude,azimuth\" lines, comma or semicolon\n"
    "  hrz           \"azimuth altitude\" lines, blanks, tab, comma or semicolon\n"
    "                between, # comments (also .txt)\n"
    "  mount360      three # header lines, then \"azimuth altitude\" for 0 to 359\n"
    "  landscape     first two columns azimuth and altitude, # comments\n"
    "  landscape-zd  first two columns azimuth and zenith distance\n"
    "  csv           \"azimuth,altitude\" for each degree 0 to 360 (the default export)\n";

bool isOneOf(const std::string& name, const auto& names) {
    return std::find(std::begin(names), std::end(names), name) != std::end(names);
}

// The grid options after OUTFILE; a problem text when they cannot be used.
std::string parseGenerateOptions(const std::vector<std::string>& arguments, GenerateRequest& request) {
    for (std::size_t i = 2; i < arguments.size(); i += 2) {
        const std::string& argument = arguments[i];
        const std::string name = argument.rfind("--", 0) == 0 ? argument.substr(2) : "";
        const bool box = isOneOf(name, kGenerateBoxOptions);
        if (!box && !isOneOf(name, kGenerateTextOptions)) return "unknown option '" + argument + "'";
        if (i + 1 >= arguments.size()) return argument + " needs a value";
        const std::string& value = arguments[i + 1];
        if (box && value != "0" && value != "1") return argument + " takes 0 or 1, not '" + value + "'";
        for (const auto& given : request.options)
            if (given.first == name) return argument + " is given twice";
        request.options.emplace_back(name, value);
    }
    return {};
}
// --import-horizon FILE [--format NAME] [--rotation DEG], --export-horizon
// FILE [--format NAME].
std::string parseHorizonArguments(const std::vector<std::string>& arguments, HorizonRequest& request) {
    const std::string& command = arguments[0];
    const bool import = command == "--import-horizon";
    for (std::size_t i = 1; i < arguments.size(); ++i) {
        const std::string& argument = arguments[i];
        const bool format = argument == "--format";
        if (format || (import && argument == "--rotation")) {
            std::string& value = format ? request.format : request.rotation;
            if (!value.empty()) return argument + " is given twice";
            if (i + 1 >= arguments.size() || arguments[i + 1].empty()) return argument + " needs a value";
            value = arguments[++i];
            if (format && !formatNamed(value)) return "unknown horizon format '" + value + "' (" + formatNames() + ")";
        } else if (argument.rfind("--", 0) == 0) {
            return "unknown option '" + argument + "'";
        } else if (!request.file.empty() || argument.empty()) {
            return command + " needs one FILE";
        } else {
            request.file = argument;
        }
    }
    if (request.file.empty()) return command + " needs one FILE";
    return {};
}
// The arguments after --analyse: an optional MODELFILE first, then options.
std::string parseAnalyseOptions(const std::vector<std::string>& arguments, ModelRequest& request) {
    std::size_t i = 1;
    if (i < arguments.size() && arguments[i].rfind("--", 0) != 0) {
        if (arguments[i].empty()) return "--analyse needs a MODELFILE name, not an empty one";
        request.modelFile = arguments[i++];
    }
    bool excludeGiven = false, termsGiven = false;
    for (; i < arguments.size(); ++i) {
        const std::string& argument = arguments[i];
        if (argument == "--json" || argument == "--keep-all") {
            bool& flag = argument == "--json" ? request.json : request.keepAll;
            if (flag) return argument + " is given twice";
            flag = true;
            continue;
        }
        if (argument != "--exclude" && argument != "--terms") return "unknown option '" + argument + "'";
        bool& given = argument == "--exclude" ? excludeGiven : termsGiven;
        if (given) return argument + " is given twice";
        if (i + 1 >= arguments.size()) return argument + " needs a value";
        given = true;
        (argument == "--exclude" ? request.exclude : request.terms) = arguments[++i];
        // Quietly choosing the terms would hide that the list went missing.
        if (argument == "--terms" && request.terms.find_first_not_of(", ") == std::string::npos)
            return "--terms needs at least one term name, such as IH,ID,CH";
    }
    return {};
}
// --predict LIST [--noise S] [--terms L]
std::string parsePredictArguments(const std::vector<std::string>& arguments, ModelRequest& request) {
    for (std::size_t i = 1; i < arguments.size(); ++i) {
        const std::string& argument = arguments[i];
        if (argument == "--noise" || argument == "--terms") {
            std::string& value = argument == "--noise" ? request.noise : request.terms;
            if (!value.empty()) return argument + " is given twice";
            if (i + 1 >= arguments.size() || arguments[i + 1].empty()) return argument + " needs a value";
            value = arguments[++i];
            if (argument == "--terms" && value.find_first_not_of(", ") == std::string::npos)
                return "--terms needs at least one term name, such as IH,ID,CH";
        } else if (argument.rfind("--", 0) == 0 || argument.empty() || !request.modelFile.empty()) {
            return argument.rfind("--", 0) == 0 ? "unknown option '" + argument + "'" : "--predict needs one LIST";
        } else {
            request.modelFile = argument;
        }
    }
    if (request.modelFile.empty()) return "--predict needs one LIST";
    return {};
}

// --suggest K OUTFILE [MODELFILE] [--first N]
std::string parseSuggestArguments(const std::vector<std::string>& arguments, ModelRequest& request) {
    std::vector<std::string> plain;
    for (std::size_t i = 1; i < arguments.size(); ++i) {
        const std::string& argument = arguments[i];
        if (argument == "--first") {
            if (!request.first.empty()) return "--first is given twice";
            if (i + 1 >= arguments.size() || arguments[i + 1].empty()) return "--first needs a value";
            request.first = arguments[++i];
        } else if (argument.rfind("--", 0) == 0) {
            return "unknown option '" + argument + "'";
        } else {
            plain.push_back(argument);
        }
    }
    if (plain.size() < 2 || plain.size() > 3 || plain[1].empty() || (plain.size() == 3 && plain[2].empty()))
        return "--suggest needs K, an OUTFILE and at most one MODELFILE";
    request.count = plain[0];
    request.exportFile = plain[1];
    if (plain.size() == 3) request.modelFile = plain[2];
    return {};
}
}  // namespace

CommandLineResult parseCommandLine(const std::vector<std::string>& arguments) {
    CommandLineResult result;
    std::string problem;
    if (arguments.empty()) {
        result.openWindow = true;
    } else if (arguments.size() == 1 && arguments[0] == "--version") {
        result.out = "Vantrel II " + versionText() + "\n";
    } else if (arguments.size() == 1 && arguments[0] == "--help") {
        result.out = kUsage;
    } else if (arguments[0] == "--export-horizon" || arguments[0] == "--import-horizon") {
        HorizonRequest request;
        problem = parseHorizonArguments(arguments, request);
        if (problem.empty() && arguments[0] == "--import-horizon") {
            result.importHorizon = std::move(request);
        } else if (problem.empty()) {
            result.exportHorizonPath = request.file;
            result.exportHorizonFormat = request.format;
        }
    } else if (arguments.size() == 2 && arguments[0] == "--run" && !arguments[1].empty()) {
        result.runPointFile = arguments[1];
    } else if (arguments.size() == 3 && arguments[0] == "--run" && !arguments[1].empty() &&
               arguments[2] == "--resume") {
        result.runPointFile = arguments[1];
        result.resume = true;
    } else if (arguments[0] == "--analyse") {
        ModelRequest request;
        problem = parseAnalyseOptions(arguments, request);
        if (problem.empty()) result.analyse = std::move(request);
    } else if (arguments[0] == "--export-tpoint") {
        ModelRequest request;
        if (arguments.size() < 2 || arguments.size() > 3 || arguments[1].empty() || arguments[1].rfind("--", 0) == 0 ||
            (arguments.size() == 3 && (arguments[2].empty() || arguments[2].rfind("--", 0) == 0))) {
            problem = "--export-tpoint needs a FILE and at most one MODELFILE";
        } else {
            request.exportFile = arguments[1];
            if (arguments.size() == 3) request.modelFile = arguments[2];
            result.exportTpoint = std::move(request);
        }
    } else if (arguments[0] == "--suggest") {
        ModelRequest request;
        problem = parseSuggestArguments(arguments, request);
        if (problem.empty()) result.suggest = std::move(request);
    } else if (arguments[0] == "--use-model") {
        if (arguments.size() > 2 ||
            (arguments.size() == 2 && (arguments[1].empty() || arguments[1].rfind("--", 0) == 0))) {
            problem = "--use-model takes at most one MODELFILE, or off";
        } else {
            ModelRequest request;
            if (arguments.size() == 2) request.modelFile = arguments[1];
            result.useModel = std::move(request);
        }
    } else if (arguments[0] == "--predict") {
        ModelRequest request;
        problem = parsePredictArguments(arguments, request);
        if (problem.empty()) result.predict = std::move(request);
    } else if (arguments[0] == "--check-pointing") {
        if (arguments.size() > 2 || (arguments.size() == 2 && arguments[1].empty()))
            problem = "--check-pointing takes at most one number of points";
        else
            result.checkPointing = arguments.size() == 2 ? arguments[1] : "";
    } else if (arguments[0] == "--generate") {
        GenerateRequest request;
        if (arguments.size() < 2 || arguments[1].empty() || arguments[1].rfind("--", 0) == 0) {
            problem = "--generate needs an OUTFILE";
        } else {
            request.outFile = arguments[1];
            problem = parseGenerateOptions(arguments, request);
        }
        if (problem.empty()) result.generate = std::move(request);
    } else {
        problem = "too many arguments";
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
    }
    if (!problem.empty()) {
        result.err = "vantrel2: " + problem + "\n" + kUsage;
        result.exitCode = 2;
    }
    return result;
}

}  // namespace vantrel
