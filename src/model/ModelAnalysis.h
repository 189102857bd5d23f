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
    std::vector<int> excludedPoints;         // point numbers, from 1 in file order
    std::optional<std::vector<Term>> terms;  // a fixed set; none: chosen
    std::vector<int> keptPoints = {};        // never left out automatically (taken back by the user)
    bool keepAll = false;                    // no point is left out automatically
};

// Gross outliers are left out automatically, worst first with a refit each
// time, at most a tenth of the points: a point whose offset after the fit
// exceeds the larger of these.
inline constexpr double kGrossOutlierFactor = 5.0;  // times the robust sky RMS
inline constexpr double kGrossOutlierFloor = 30.0;  // arc seconds

struct AutomaticLeftOut {
    int point = 0;      // from 1 in file order
    double offset = 0;  // its offset after the fit that left it out, arc seconds
    double limit = 0;   // the limit it exceeded
};

struct ModelAnalysis {
    ModelFileContents contents;
    std::vector<ModelSample> samples;  // one per record
    ModelFit fit;
    std::vector<AutomaticLeftOut> leftOut;  // in the order they were left out
    std::string problem;                    // why there is no fit (the fit's own, or the file's)
    bool germanMount = false;               // the mount in use is German (for six-column files)
};

ModelAnalysis analyseModelText(std::string_view text, const SiteFallback& site, const AnalyseRequest& request);

// The sky RMS that a Gaussian scatter with these offsets' median would have:
// hardly moved by a few gross ones. Arc seconds; 0 for none.
double robustRms(const std::vector<double>& offsets);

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
