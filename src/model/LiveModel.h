#pragma once
// The model file of the observatory in use with its analysis, read again
// whenever the file or its exclusions change: a run appends a point, a point
// is left out. The windows that show the fit share one and look at it on
// their timers, so nothing is read while they are closed.
#include "model/ModelAnalysis.h"

#include <cstdint>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace vantrel::model {

class LiveModel {
public:
    // `path` names the model file in use, asked at every look; `site` is
    // where points without a site take theirs, asked only when reading.
    LiveModel(std::function<std::string()> path, std::function<SiteFallback()> site);

    // Reads the file again when its name, size or time, or those of its
    // exclusions, changed since the last look. True when it read.
    bool refresh();

    // Grows at every new analysis, so that each window can tell whether it
    // shows the latest.
    int generation() const { return generation_; }
    const std::string& path() const { return path_; }
    const ModelAnalysis& analysis() const { return analysis_; }
    // By sample: left out of the fit by the user.
    const std::vector<bool>& excluded() const { return excluded_; }
    // Left out of the fit as a gross outlier.
    bool leftOutAutomatically(std::size_t sample) const;

    bool hasFit() const { return analysis_.fit.ok; }
    // The points are read and complete: they can be exported.
    bool hasPoints() const { return !analysis_.samples.empty(); }
    std::optional<double> rmsAfter() const;
    // Why there is no fit, in words; "" with one.
    std::string problem() const;

    // Leaves the sample out of the fit, or takes it back in (also one left
    // out automatically, which is then kept), writes the exclusions and the
    // kept points beside the model file and refits at once. AutomationError,
    // with nothing changed, when the exclusions cannot be written.
    void toggle(std::size_t sample);

private:
    struct Stamp {
        bool exists = false;
        std::uintmax_t size = 0;
        std::filesystem::file_time_type time{};
        bool operator==(const Stamp&) const = default;
    };
    static Stamp stampOf(const std::string& path);

    std::function<std::string()> pathOf_;
    std::function<SiteFallback()> siteOf_;
    bool looked_ = false;
    std::string path_;
    Stamp file_, exclusions_, kept_;
    AnalyseRequest request_;  // the exclusions and kept points of the analysis
    bool readable_ = false;
    int generation_ = 0;
    ModelAnalysis analysis_;
    std::vector<bool> excluded_;
};

}  // namespace vantrel::model
