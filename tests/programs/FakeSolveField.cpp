// A stand-in for astrometry.net's solve-field in tests, chosen by putting its
// folder first on the PATH. FAKE_SOLVE_MODE: "solve" (default) writes a
// solution at the hinted centre with the middle of the scale range and the
// angle FAKE_SOLVE_ANGLE, and FAKE_SOLVE_STARS matched stars; "none" finds
// nothing; "hang" never ends. FAKE_SOLVE_REACH (degrees): in "solve", a
// hinted search with a smaller --radius finds nothing, as for a mount that
// far off. FAKE_SOLVE_ARGS names a file to which each call appends a line
// "@call", then its arguments, one a line.
#include "sim/FitsFile.h"
#include "solve/WcsSolution.h"
#include "support/FitsTable.h"

#include <chrono>
#include <cmath>
#include <cstdlib>
#include <fstream>
#include <map>
#include <numbers>
#include <string>
#include <thread>
#include <vector>

namespace {

std::string env(const char* name, const char* otherwise) {
    const char* value = std::getenv(name);
    return value ? value : otherwise;
}

}  // namespace

int main(int argc, char** argv) {
    std::vector<std::string> args(argv + 1, argv + argc);
    if (const std::string log = env("FAKE_SOLVE_ARGS", ""); !log.empty()) {
        std::ofstream out(log, std::ios::app);
        out << "@call\n";
        for (const auto& a : args) out << a << "\n";
    }
    const std::string mode = env("FAKE_SOLVE_MODE", "solve");
    if (mode == "hang") {
        std::this_thread::sleep_for(std::chrono::hours(1));
        return 0;
    }
    if (mode != "solve") return 0;

    std::map<std::string, std::string> option;
    for (std::size_t i = 0; i + 1 < args.size(); ++i)
        if (args[i].rfind("--", 0) == 0 && args[i] != "--") option[args[i]] = args[i + 1];
    if (const std::string reach = env("FAKE_SOLVE_REACH", "");
        !reach.empty() && option.count("--ra") && std::stod(option["--radius"]) < std::stod(reach))
        return 0;
    const double scale = (std::stod(option["--scale-low"]) + std::stod(option["--scale-high"])) / 2 / 3600;
    const double angle = std::stod(env("FAKE_SOLVE_ANGLE", "0")) * std::numbers::pi / 180;
    vantrel::WcsSolution w;
    w.crval1 = std::stod(option.count("--ra") ? option["--ra"] : "0");
    w.crval2 = std::stod(option.count("--dec") ? option["--dec"] : "0");
    w.crpix1 = 512.5;
    w.crpix2 = 384.5;
    w.cd11 = -scale * std::cos(angle);
    w.cd12 = -scale * std::sin(angle);
    w.cd21 = scale * std::sin(angle);
    w.cd22 = -scale * std::cos(angle);
    const std::string base = option["--dir"] + "/" + option["--out"];
    vantrel::sim::fits::writeImage(base + ".wcs", 1, 1, {0}, {});
    vantrel::writeWcs(base + ".wcs", w);
    return vantrel::test::writeFitsTable(base + ".corr", std::stol(env("FAKE_SOLVE_STARS", "12"))) ? 0 : 1;
}
