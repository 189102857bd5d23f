#include "model/ModelFit.h"

#include <erfa.h>
#include <erfam.h>
#include <Eigen/Dense>

#include <algorithm>
#include <cmath>
#include <limits>

namespace vantrel::model {

namespace {

constexpr double kDegToRad = ERFA_DPI / 180.0;
// Singular values this small against the largest are taken as zero: the
// points cannot tell those terms apart.
constexpr double kRankTolerance = 1e-9;

struct Solution {
    Eigen::VectorXd values;
    Eigen::MatrixXd unscaledCovariance;  // (A^T W A)^-1 over the columns
    double weightedSquares = 0;
    std::vector<int> degenerate;  // column indices that the points cannot separate
};

// Every term's shift at every fitted point, two rows a point (west, north),
// weighted, with the offsets beside them; made once, sliced per trial set.
struct Design {
    Eigen::MatrixXd shifts;  // 2n x kTermCount
    Eigen::VectorXd offsets;
};

Design designFor(const std::vector<ModelSample>& samples, const std::vector<int>& rows,
                 const std::vector<double>& weights) {
    const Eigen::Index n = static_cast<Eigen::Index>(rows.size());
    Design d{Eigen::MatrixXd(2 * n, kTermCount), Eigen::VectorXd(2 * n)};
    for (Eigen::Index r = 0; r < n; ++r) {
        const auto index = static_cast<std::size_t>(rows[static_cast<std::size_t>(r)]);
        const ModelSample& s = samples[index];
        // The root of the weight goes on both sides of the equation, so that the squared residual
        // carries the weight itself: weight 4 doubles the row and counts fourfold. Samples past
        // the end of `weights` count as 1.
        const double w = std::sqrt(index < weights.size() ? weights[index] : 1.0);
        for (int c = 0; c < kTermCount; ++c) {
            const SkyShift one = termShift(termAt(c), s.place);
            d.shifts(2 * r, c) = w * one.west;
            d.shifts(2 * r + 1, c) = w * one.north;
        }
        d.offsets(2 * r) = w * s.offset.west;
        d.offsets(2 * r + 1) = w * s.offset.north;
    }
    return d;
}

// Least squares through a QR decomposition of the tall system, then an SVD of
// its small triangle: sound when terms are nearly degenerate, and cheap for
// thousands of points.
Solution solveFor(const Design& design, const std::vector<Term>& terms) {
    const Eigen::Index m = static_cast<Eigen::Index>(terms.size());
    Eigen::MatrixXd a(design.shifts.rows(), m);
    for (Eigen::Index c = 0; c < m; ++c) a.col(c) = design.shifts.col(termIndex(terms[static_cast<std::size_t>(c)]));
    Eigen::HouseholderQR<Eigen::MatrixXd> qr(a);
    const Eigen::VectorXd rotated = qr.householderQ().adjoint() * design.offsets;
    const Eigen::MatrixXd r = qr.matrixQR().topRows(m).triangularView<Eigen::Upper>();
    Eigen::JacobiSVD<Eigen::MatrixXd> svd(r, Eigen::ComputeFullU | Eigen::ComputeFullV);
    svd.setThreshold(kRankTolerance);
    const Eigen::VectorXd& sv = svd.singularValues();
    const double limit = (sv.size() ? sv(0) : 0.0) * kRankTolerance;
    Solution out;
    out.values = svd.solve(rotated.head(m));
    const Eigen::MatrixXd& v = svd.matrixV();
    Eigen::VectorXd inverseSquares = Eigen::VectorXd::Zero(sv.size());
    for (Eigen::Index i = 0; i < sv.size(); ++i) {
        if (sv(i) > limit && sv(i) > 0) {
            inverseSquares(i) = 1.0 / (sv(i) * sv(i));
            continue;
        }
        for (Eigen::Index c = 0; c < m; ++c)
            if (std::abs(v(c, i)) > 0.1) out.degenerate.push_back(static_cast<int>(c));
    }
    out.unscaledCovariance = v * inverseSquares.asDiagonal() * v.transpose();
    out.weightedSquares =
        (r * out.values - rotated.head(m)).squaredNorm() + rotated.tail(rotated.size() - m).squaredNorm();
    return out;
}

// Bayesian information criterion for Gaussian errors of unknown size.
double criterion(double squares, Eigen::Index equations, std::size_t terms) {
    const double n = static_cast<double>(equations);
    const double floor = n * 1e-12;  // a perfect fit must not give minus infinity
    // With 30 points there are 60 equations, so each extra term costs ln 60, about 4.1. With the
    // margin of 10 the first part must fall by more than 14.1, which means the squares must drop
    // below about 79% of what they were.
    return n * std::log(std::max(squares, floor) / n) + static_cast<double>(terms) * std::log(n);
}

bool contains(const std::vector<Term>& terms, Term t) {
    return std::find(terms.begin(), terms.end(), t) != terms.end();
}

std::string namesOf(const std::vector<Term>& terms, const std::vector<int>& columns) {
    std::vector<int> unique = columns;
    std::sort(unique.begin(), unique.end());
    unique.erase(std::unique(unique.begin(), unique.end()), unique.end());
    std::string text;
    for (std::size_t i = 0; i < unique.size(); ++i) {
        if (i) text += i + 1 == unique.size() ? " and " : ", ";
        text += termName(terms[static_cast<std::size_t>(unique[i])]);
    }
    return text;
}

double hypot2(const SkyShift& s) { return s.west * s.west + s.north * s.north; }

}  // namespace

DesignCovariance designCovariance(const std::vector<MountPlace>& places, const std::vector<Term>& terms) {
    std::vector<ModelSample> samples;
    std::vector<int> rows;
    for (const MountPlace& place : places) {
        rows.push_back(static_cast<int>(samples.size()));
        samples.push_back({place, {}});
    }
    // The offsets can stay zero: the covariance depends only on places, terms and weights, here
    // all 1.
    const Solution solution = solveFor(designFor(samples, rows, {}), terms);
    DesignCovariance out;
    for (int c : solution.degenerate) {
        const Term t = terms[static_cast<std::size_t>(c)];
        if (!contains(out.degenerate, t)) out.degenerate.push_back(t);
    }
    if (!out.degenerate.empty() || places.empty()) return out;
    out.size = terms.size();
    const auto m = static_cast<Eigen::Index>(terms.size());
    for (Eigen::Index i = 0; i < m; ++i)
        for (Eigen::Index j = 0; j < m; ++j) out.values.push_back(solution.unscaledCovariance(i, j));
    return out;
}

ModelSample sampleOf(const ModelPoint& p) {
    const double lst = p.lstHours * 15.0;
    // Hour angle is sidereal time minus right ascension, and eraAnpm wraps it to within half a
    // turn: sidereal time 1 h and right ascension 23 h give 15 - 345 = -330 degrees, which becomes
    // +30.
    const double mountHa = (lst - p.mountRaHours * 15.0) * kDegToRad;
    const double solvedHa = (lst - p.solvedRaHours * 15.0) * kDegToRad;
    ModelSample s;
    s.place = {eraAnpm(mountHa), p.mountDecDeg * kDegToRad, p.latitudeDeg * kDegToRad, p.pierSide == "east"};
    // The terms correct the coordinates themselves, so the offset is read as
    // coordinate differences: a tangent-plane reading of a large hour-angle
    // error has a north part no term absorbs.
    s.offset = coordinateOffset(s.place, {eraAnpm(solvedHa), p.solvedDecDeg * kDegToRad});
    return s;
}

ModelFit fitModel(const std::vector<ModelSample>& samples, const FitOptions& options) {
    ModelFit fit;
    std::vector<int> rows;
    std::vector<bool> fitted(samples.size(), false);
    for (std::size_t i = 0; i < samples.size(); ++i) {
        const bool excluded = i < options.excluded.size() && options.excluded[i];
        // Written as "not greater than zero" so that NaN is left out along with 0 and negative
        // weights.
        const bool weightless = i < options.weights.size() && !(options.weights[i] > 0);
        if (excluded || weightless) continue;
        rows.push_back(static_cast<int>(i));
        fitted[i] = true;
    }
    const int n = static_cast<int>(rows.size());
    fit.used = n;

    std::vector<Term> terms;
    if (options.terms) {
        terms = *options.terms;
        if (terms.empty()) {
            fit.problem = "No terms to fit.";
            return fit;
        }
        // Points are counted, not equations, because populationSd divides by points minus terms:
        // six terms need seven points.
        if (n <= static_cast<int>(terms.size())) {
            fit.problem = std::to_string(n) + (n == 1 ? " point is" : " points are") + " too few for " +
                          std::to_string(terms.size()) + " terms: at least " + std::to_string(terms.size() + 1) +
                          " are needed.";
            return fit;
        }
    } else {
        const int most = n / 3;  // never more terms than a third of the points
        if (most < 1) {
            fit.problem = std::to_string(n) + (n == 1 ? " point is" : " points are") +
                          " too few for a fit: at least 3 are needed.";
            return fit;
        }
        for (int i = 0; i < std::min(most, kBaseTermCount); ++i) terms.push_back(termAt(i));
    }

    const Eigen::Index equations = 2 * static_cast<Eigen::Index>(n);
    const Design design = designFor(samples, rows, options.weights);
    Solution best = solveFor(design, terms);
    if (!options.terms) {
        double score = criterion(best.weightedSquares, equations, terms.size());
        while (static_cast<int>(terms.size()) < n / 3) {
            std::optional<Term> pick;
            Solution pickSolution;
            // Starting a margin below the current score makes one threshold do two jobs: the first
            // candidate has to beat the present set by more than 10, later ones the best candidate
            // so far.
            double pickScore = score - kCriterionMargin;
            for (int i = kBaseTermCount; i < kTermCount; ++i) {
                if (contains(terms, termAt(i))) continue;
                std::vector<Term> trial = terms;
                trial.push_back(termAt(i));
                Solution s = solveFor(design, trial);
                // A candidate that the points cannot separate from the terms already in has no
                // meaningful value of its own, so it is passed over and the others still get their
                // turn.
                if (!s.degenerate.empty()) continue;
                const double trialScore = criterion(s.weightedSquares, equations, trial.size());
                if (trialScore < pickScore) {
                    pick = termAt(i);
                    pickScore = trialScore;
                    pickSolution = std::move(s);
                }
            }
            if (!pick) break;
            terms.push_back(*pick);
            best = std::move(pickSolution);
            score = pickScore;
        }
    }
    if (!best.degenerate.empty()) {
        fit.problem = "These points cannot tell " + namesOf(terms, best.degenerate) +
                      " apart: leave out a term or add points elsewhere on the sky.";
        return fit;
    }

    const std::size_t m = terms.size();
    // The noise variance per axis: both axes count, so 30 points and 6 terms divide by 54.
    // populationSd below works with whole sky offsets, one a point, and divides by 24.
    const double variance = best.weightedSquares / static_cast<double>(equations - static_cast<Eigen::Index>(m));
    for (std::size_t c = 0; c < m; ++c) {
        const auto i = static_cast<Eigen::Index>(c);
        fit.terms.push_back({terms[c], best.values(i), std::sqrt(variance * best.unscaledCovariance(i, i))});
    }
    for (std::size_t c = 0; c < m; ++c)
        for (std::size_t d = c + 1; d < m; ++d) {
            const auto i = static_cast<Eigen::Index>(c), j = static_cast<Eigen::Index>(d);
            // The noise variance would cancel in this ratio, so the unscaled covariance is enough.
            const double scale = std::sqrt(best.unscaledCovariance(i, i) * best.unscaledCovariance(j, j));
            const double r = scale > 0 ? best.unscaledCovariance(i, j) / scale : 0.0;
            if (std::abs(r) > kStrongCorrelation) fit.correlated.push_back({terms[c], terms[d], r});
        }

    TermValues values{};
    for (const TermEstimate& t : fit.terms) values[static_cast<std::size_t>(termIndex(t.term))] = t.value;
    fit.residuals.resize(samples.size());
    double before = 0, after = 0;
    // Covers every sample, so a left-out point still gets its distance from the model. The sums
    // after this loop take only the fitted rows, and count them alike whatever their weights.
    for (std::size_t i = 0; i < samples.size(); ++i) {
        SampleResidual& r = fit.residuals[i];
        const SkyShift model = modelShift(values, samples[i].place);
        r.before = samples[i].offset;
        r.after = {r.before.west - model.west, r.before.north - model.north};
        r.excluded = !fitted[i];
    }
    for (int i : rows) {
        before += hypot2(fit.residuals[static_cast<std::size_t>(i)].before);
        after += hypot2(fit.residuals[static_cast<std::size_t>(i)].after);
    }
    fit.rmsBefore = std::sqrt(before / n);
    fit.rmsAfter = std::sqrt(after / n);
    fit.populationSd = std::sqrt(after / static_cast<double>(n - static_cast<int>(m)));
    const double outlierLimit = kOutlierFactor * fit.rmsAfter;
    for (int i : rows) {
        SampleResidual& r = fit.residuals[static_cast<std::size_t>(i)];
        // This only marks the point; the fit is not repeated. One squared residual cannot exceed n
        // times the squared RMS, so with a factor of 3 nothing can be marked until at least 10
        // points are fitted.
        r.outlier = std::sqrt(hypot2(r.after)) > outlierLimit;
    }
    // Set last: each early return above leaves ok false, with the reason in `problem`.
    fit.ok = true;
    return fit;
}

}  // namespace vantrel::model
