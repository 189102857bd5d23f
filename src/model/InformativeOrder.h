#pragma once
// The informative order of a run's visits: the next row is the one whose
// point most lowers the largest term sigma of the fit so far, per second of
// moving there.
#include "model/ModelFit.h"
#include "state/ModelProbe.h"

#include <vector>

namespace vantrel::model {

// `fitted` the points the fit uses now (may be fewer than the terms),
// `fitTerms` the terms it fits. The choice plans for the base terms, which a
// fit of few points does not hold yet, and the optional ones the fit chose.
// Each choice's point is taken on the mount kind and at the latitude given.
// Gives the index of the best choice (not empty).
std::size_t mostInformativeChoice(const std::vector<MountPlace>& fitted, const std::vector<Term>& fitTerms,
                                  const std::vector<RowChoice>& choices, double latitudeDeg, bool german);

}  // namespace vantrel::model
