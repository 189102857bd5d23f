#pragma once
// How well a point list will pin the terms down before it is run: the sigma
// each term's fit will have for a given noise, from the list's positions
// alone, and the pairs of terms it will not tell apart, with what would.
#include "model/ModelFit.h"

#include <optional>
#include <string>
#include <vector>

namespace vantrel::model {

// Pairs above this are warned about.
inline constexpr double kPredictedCorrelation = 0.9;
// The noise per axis when nothing better is known, arc seconds.
inline constexpr double kDefaultPredictionNoise = 5;

struct PredictedCorrelation {
    Term first = Term::IH, second = Term::IH;
    double value = 0;
    std::string remedy;  // "add points near the pole", ...
};

struct Prediction {
    std::vector<TermEstimate> terms;  // value 0, sigma predicted
    std::vector<PredictedCorrelation> correlated;
    std::string problem;  // why there is none
    double largestSigma() const;
};

// The noise per axis a prediction takes unless told: the after-fit RMS of
// the model in use, else of the model file's fit, over sqrt 2 (the RMS is
// over both axes), else kDefaultPredictionNoise.
double defaultPredictionNoise(std::optional<double> inUseRms, std::optional<double> fileRms);

// `places` the list's positions as mount places (placeAt), `noise` arc
// seconds on each axis.
Prediction predictSigmas(const std::vector<MountPlace>& places, const std::vector<Term>& terms, double noise);

// "Warning: CH and NP are correlated (0.97): add points near the pole."
std::string warningText(const PredictedCorrelation& c);

}  // namespace vantrel::model
