#include "solve/SolveField.h"

#include "platform/NumberText.h"

#include <filesystem>

namespace vantrel {

std::vector<std::string> solveFieldArguments(const SolveFieldRequest& r) {
    // Line removal and uniformizing start a Python helper each: three
    // quarters of a hinted solve's time, for fields that solve without them.
    std::vector<std::string> a = {"--no-plots",     "--overwrite",
                                  "--crpix-center", "--no-remove-lines",
                                  "--uniformize",   "0",
                                  "--dir",          r.outputFolder,
                                  "--temp-dir",     r.outputFolder,
                                  "--out",          kSolveFieldBase,
                                  "--scale-units",  "arcsecperpix",
                                  "--scale-low",    formatNumber(r.scale * 0.9),
                                  "--scale-high",   formatNumber(r.scale * 1.1)};
    if (r.raDecHint) {
        a.insert(a.end(), {"--ra", formatNumber(r.raDecHint->first), "--dec", formatNumber(r.raDecHint->second),
                           "--radius", formatNumber(r.radius)});
    }
    a.insert(a.end(), {"--cpulimit", std::to_string(r.cpuLimitSeconds), "--new-fits", "none", "--index-xyls", "none",
                       "--rdls", "none", "--match", "none", "--solved", "none"});
    // An image name starting with "-" is still an image.
    a.insert(a.end(), {"--", r.imagePath});
    return a;
}

std::optional<SolveFieldResult> readSolveFieldResult(const std::string& outputFolder) {
    const std::string base = outputFolder + "/" + kSolveFieldBase;
    if (!std::filesystem::exists(base + ".wcs")) return std::nullopt;
    SolveFieldResult result;
    result.wcs = readWcs(base + ".wcs");
    if (std::filesystem::exists(base + ".corr")) result.matched = readMatchedStars(base + ".corr");
    return result;
}

}  // namespace vantrel
