#include "model/LiveModel.h"

#include "model/ModelExclusions.h"
#include "platform/FileSystem.h"

#include <system_error>

namespace vantrel::model {

namespace {

std::vector<int> numbersOf(const std::vector<bool>& excluded) {
    std::vector<int> numbers;
    for (std::size_t i = 0; i < excluded.size(); ++i)
        if (excluded[i]) numbers.push_back(static_cast<int>(i) + 1);
    return numbers;
}

}  // namespace

LiveModel::LiveModel(std::function<std::string()> path, std::function<SiteFallback()> site)
    : pathOf_(std::move(path)), siteOf_(std::move(site)) {}

LiveModel::Stamp LiveModel::stampOf(const std::string& path) {
    std::error_code error;
    Stamp stamp;
    stamp.size = std::filesystem::file_size(path, error);
    if (error) return {};
    stamp.time = std::filesystem::last_write_time(path, error);
    if (error) return {};
    stamp.exists = true;
    return stamp;
}

bool LiveModel::refresh() {
    std::string path = pathOf_();
    const Stamp file = stampOf(path);
    const Stamp exclusions = stampOf(exclusionsPath(path));
    const Stamp kept = stampOf(keptPointsPath(path));
    if (looked_ && path == path_ && file == file_ && exclusions == exclusions_ && kept == kept_) return false;
    looked_ = true;
    path_ = std::move(path);
    file_ = file;
    exclusions_ = exclusions;
    kept_ = kept;
    ++generation_;
    analysis_ = {};
    excluded_.clear();
    const std::optional<std::string> text = file.exists ? fs::readFile(path_) : std::nullopt;
    readable_ = text.has_value();
    if (!text) return true;
    const ModelFileContents contents = readModelText(*text);
    request_ = {};
    request_.excludedPoints = readExclusions(path_, contents);
    request_.keptPoints = readKeptPoints(path_, contents);
    analysis_ = analyseModelText(*text, siteOf_(), request_);
    excluded_.assign(analysis_.samples.size(), false);
    for (int number : request_.excludedPoints) excluded_[static_cast<std::size_t>(number - 1)] = true;
    return true;
}

std::optional<double> LiveModel::rmsAfter() const {
    if (!hasFit()) return std::nullopt;
    return analysis_.fit.rmsAfter;
}

std::string LiveModel::problem() const {
    if (!file_.exists) return "No points recorded yet: " + path_ + " does not exist. A run adds each point it maps.";
    if (!readable_) return "The model file " + path_ + " cannot be read.";
    return analysis_.problem;
}

bool LiveModel::leftOutAutomatically(std::size_t sample) const {
    const std::vector<SampleResidual>& residuals = analysis_.fit.residuals;
    return sample < residuals.size() && residuals[sample].leftOutAutomatically;
}

void LiveModel::toggle(std::size_t sample) {
    if (sample >= excluded_.size()) return;
    // A point taken back in is kept from then on, even were the fit to find
    // it gross; one left out by the user is no longer kept.
    std::vector<bool> excluded = excluded_;
    std::vector<bool> kept(excluded_.size(), false);
    for (int number : request_.keptPoints)
        if (number >= 1 && number <= static_cast<int>(kept.size())) kept[static_cast<std::size_t>(number - 1)] = true;
    if (excluded[sample] || leftOutAutomatically(sample)) {
        excluded[sample] = false;
        kept[sample] = true;
    } else {
        excluded[sample] = true;
        kept[sample] = false;
    }
    AnalyseRequest request;
    request.excludedPoints = numbersOf(excluded);
    request.keptPoints = numbersOf(kept);
    writeExclusions(path_, analysis_.contents, request.excludedPoints);
    writeKeptPoints(path_, analysis_.contents, request.keptPoints);
    // Our own writing is no news; a grown model file still is.
    exclusions_ = stampOf(exclusionsPath(path_));
    kept_ = stampOf(keptPointsPath(path_));
    excluded_ = std::move(excluded);
    request_ = request;
    refit(analysis_, request_);
    ++generation_;
}

}  // namespace vantrel::model
