#pragma once
// What a mapping run asks of the pointing model while it runs, without the
// run layer knowing the model: how well the model file's fit knows its terms
// now, and which open row would teach it most; and what the point list
// dialog asks of a list it made. Set by the start-up; empty members answer
// nothing.
#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace vantrel {

struct FitSigmas {
    int points = 0;  // fitted
    int terms = 0;
    double largestSigma = 0;  // arc seconds
};

// A row the run could visit next: where it points and the estimated seconds
// of moving there.
struct RowChoice {
    int row = 0;
    double azDeg = 0, altDeg = 0;
    double moveSeconds = 0;
};

// A position of a point list, degrees.
struct ListPosition {
    double azDeg = 0, altDeg = 0;
};

// How well a fit of a list's points would know the base terms, as --predict
// works it out.
struct ListPrediction {
    double largestSigma = 0;  // arc seconds
    double noise = 0;         // arc seconds an axis, as assumed
    std::string problem;      // why none can be predicted
};

struct ModelProbe {
    // The fit of the backend's model file now (the base terms and the
    // optional ones that help, the user's exclusions kept); none without one.
    std::function<std::optional<FitSigmas>()> fitNow;
    // Of `choices` (not empty), the index of the one whose point most lowers
    // the largest term sigma per second of moving there.
    std::function<std::size_t(const std::vector<RowChoice>& choices)> mostInformative;
    // The largest predicted sigma of the base terms for a list at these
    // positions, at the site, mount kind and noise --predict takes.
    std::function<ListPrediction(const std::vector<ListPosition>& positions)> predictList;
};

}  // namespace vantrel
