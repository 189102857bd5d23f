#pragma once
// Fitting the pointing terms to recorded points: weighted linear least squares
// over the points' sky offsets, with the optional terms chosen by the Bayesian
// information criterion unless the user fixes the set.
#include "model/PointingTerms.h"
#include "observatory/PointingModelFile.h"

#include <optional>
#include <string>
#include <vector>

namespace vantrel::model {

// One recorded point ready for fitting: where the mount said it pointed and
// how far off it really pointed (solved minus mount as coordinate
// differences: west = delta-HA cos Dec, north = delta-Dec).
struct ModelSample {
    MountPlace place;
    SkyShift offset;
};

// The point's sample; its site and sidereal time must be complete.
ModelSample sampleOf(const ModelPoint& point);

struct FitOptions {
    std::optional<std::vector<Term>> terms;  // a fixed set; none: chosen
    std::vector<bool> excluded;              // by sample; missing entries are kept
    std::vector<double> weights;             // by sample; empty: all 1
};

struct TermEstimate {
    Term term = Term::IH;
    double value = 0;  // arc seconds
    double sigma = 0;  // its standard error
};

struct Correlation {
    Term first = Term::IH, second = Term::IH;
    double value = 0;
};

struct SampleResidual {
    SkyShift before;                    // the recorded offset
    SkyShift after;                     // what the fitted model leaves of it
    bool excluded = false;              // left out, by the user or automatically
    bool leftOutAutomatically = false;  // a gross outlier the analysis left out
    bool outlier = false;               // kept, but off by more than three times the after-fit RMS
};

// Pairs above this are reported.
inline constexpr double kStrongCorrelation = 0.95;
// A point off by more than this many after-fit sky RMS is an outlier.
inline constexpr double kOutlierFactor = 3.0;
// An optional term joins when it lowers the criterion by more than this.
inline constexpr double kCriterionMargin = 10.0;

struct ModelFit {
    bool ok = false;
    std::string problem;  // why there is no fit
    std::vector<TermEstimate> terms;
    int used = 0;                        // points fitted
    double rmsBefore = 0, rmsAfter = 0;  // sky RMS over the points fitted, arc seconds
    double populationSd = 0;             // sqrt(sum of squares / (points - terms))
    std::vector<Correlation> correlated;
    std::vector<SampleResidual> residuals;  // one per sample
};

ModelFit fitModel(const std::vector<ModelSample>& samples, const FitOptions& options = {});

// What a fit of points at these places would know of the terms before any
// offset is measured: their covariance for a noise of 1 on each axis
// (row-major, terms.size() squared). `degenerate` names the terms the places
// cannot tell apart; the covariance is then empty.
struct DesignCovariance {
    std::size_t size = 0;  // terms
    std::vector<double> values;
    std::vector<Term> degenerate;
    double at(std::size_t i, std::size_t j) const { return values[i * size + j]; }
};
DesignCovariance designCovariance(const std::vector<MountPlace>& places, const std::vector<Term>& terms);

}  // namespace vantrel::model
