#pragma once
// A point's two rows of the design: each term's shift there, west and north.
// For the designs that choose points before they are measured.
#include "model/PointingTerms.h"

#include <Eigen/Dense>

#include <vector>

namespace vantrel::model {

inline Eigen::Matrix<double, 2, Eigen::Dynamic> termShiftRows(const MountPlace& place, const std::vector<Term>& terms) {
    Eigen::Matrix<double, 2, Eigen::Dynamic> j(2, static_cast<Eigen::Index>(terms.size()));
    for (std::size_t c = 0; c < terms.size(); ++c) {
        const SkyShift s = termShift(terms[c], place);
        j(0, static_cast<Eigen::Index>(c)) = s.west;
        j(1, static_cast<Eigen::Index>(c)) = s.north;
    }
    return j;
}

}  // namespace vantrel::model
