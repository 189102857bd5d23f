#pragma once
// A model file judged: read, completed, fitted and put into words, the same
// for the command line and the pointing-model window.
#include "model/ModelFile.h"
#include "model/ModelFit.h"

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace vantrel::model {

struct AnalyseRequest {
    std::vector<int> excludedPoints;          // point numbers, from 1 in file order
    std::optional<std::vector<Term>> terms;   // a fixed set; none: chosen
};

struct ModelAnalysis {
    ModelFileContents contents;
    std::vector<ModelSample> samples;  // one per record
    ModelFit fit;
    std::string problem;  // why there is no fit (the fit's own, or the file's)
};

ModelAnalysis analyseModelText(std::string_view text, const SiteFallback& site, const AnalyseRequest& request);

// Refits after the exclusions changed; the samples stay as they were read.
void refit(ModelAnalysis& analysis, const AnalyseRequest& request);

// "IH 119.87 0.52" a term, then "Sky RMS ...", the population SD, the points
// fitted, then warnings, outliers and skipped lines; arc seconds.
std::string reportText(const ModelAnalysis& analysis);
// The same as JSON.
std::string reportJson(const ModelAnalysis& analysis);

// Arc seconds as the report gives them: "4.21", never "-0.00".
std::string twoDecimals(double value);

// "3,17" -> {3, 17}; nullopt when it is not a list of whole numbers from 1.
std::optional<std::vector<int>> parsePointList(std::string_view text);
// "IH,ID,ch" -> the terms; nullopt names the first unknown one in `unknown`.
std::optional<std::vector<Term>> parseTermList(std::string_view text, std::string& unknown);

}  // namespace vantrel::model
