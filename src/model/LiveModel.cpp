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
    if (looked_ && path == path_ && file == file_ && exclusions == exclusions_) return false;
    looked_ = true;
    path_ = std::move(path);
    file_ = file;
    exclusions_ = exclusions;
    ++generation_;
    analysis_ = {};
    excluded_.clear();
    const std::optional<std::string> text = file.exists ? fs::readFile(path_) : std::nullopt;
    readable_ = text.has_value();
    if (!text) return true;
    AnalyseRequest request;
    request.excludedPoints = readExclusions(path_, readModelText(*text));
    analysis_ = analyseModelText(*text, siteOf_(), request);
    excluded_.assign(analysis_.samples.size(), false);
    for (int number : request.excludedPoints) excluded_[static_cast<std::size_t>(number - 1)] = true;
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

void LiveModel::toggle(std::size_t sample) {
    if (sample >= excluded_.size()) return;
    std::vector<bool> excluded = excluded_;
    excluded[sample] = !excluded[sample];
    const std::vector<int> numbers = numbersOf(excluded);
    writeExclusions(path_, analysis_.contents, numbers);
    // Our own writing is no news; a grown model file still is.
    exclusions_ = stampOf(exclusionsPath(path_));
    excluded_ = std::move(excluded);
    AnalyseRequest request;
    request.excludedPoints = numbers;
    refit(analysis_, request);
    ++generation_;
}

}  // namespace vantrel::model
