#include "model/InformativeOrder.h"

#include "model/PointSuggestion.h"
#include "model/TermShiftRows.h"

#include <Eigen/Dense>

#include <algorithm>
#include <cmath>

namespace vantrel::model {

namespace {

// Keeps the information invertible before the points determine every term;
// a term not yet determined then has a huge sigma, which the next points lower most.
constexpr double kRidge = 1e-6;
// A visit shorter than this counts as this, so that no visit is free.
constexpr double kShortestMoveSeconds = 1;

// The largest sigma for unit noise.
double largestSigma(const Eigen::MatrixXd& information) {
    const Eigen::MatrixXd covariance =
        information.ldlt().solve(Eigen::MatrixXd::Identity(information.rows(), information.cols()));
    return std::sqrt(std::max(covariance.diagonal().maxCoeff(), 0.0));
}

}  // namespace

std::size_t mostInformativeChoice(const std::vector<MountPlace>& fitted, const std::vector<Term>& fitTerms,
                                  const std::vector<RowChoice>& choices, double latitudeDeg, bool german) {
    std::vector<Term> terms = baseTermList();
    for (Term t : fitTerms)
        if (termIndex(t) >= kBaseTermCount) terms.push_back(t);
    const auto m = static_cast<Eigen::Index>(terms.size());
    Eigen::MatrixXd information = kRidge * Eigen::MatrixXd::Identity(m, m);
    for (const MountPlace& p : fitted) {
        const auto j = termShiftRows(p, terms);
        information += j.transpose() * j;
    }
    const double now = largestSigma(information);
    std::size_t best = 0;
    double bestScore = -1;
    for (std::size_t i = 0; i < choices.size(); ++i) {
        const auto j = termShiftRows(placeAt(choices[i].azDeg, choices[i].altDeg, latitudeDeg, german), terms);
        const double gain = now - largestSigma(information + j.transpose() * j);
        const double score = gain / std::max(choices[i].moveSeconds, kShortestMoveSeconds);
        if (score > bestScore) bestScore = score, best = i;
    }
    return best;
}

}  // namespace vantrel::model
