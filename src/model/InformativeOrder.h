#pragma once
// The informative order of a run's visits: the next row is the one whose
// point most lowers the largest term sigma of the fit so far, per second of
// moving there.
#include "model/ModelFit.h"
#include "state/ModelProbe.h"

#include <vector>

namespace vantrel::model {

// `fitted` the points the fit uses now (may be fewer than the terms),
// `terms` the terms it fits; each choice's point taken on the mount kind and
// at the latitude given. Gives the index of the best choice (not empty).
std::size_t mostInformativeChoice(const std::vector<MountPlace>& fitted, const std::vector<Term>& terms,
                                  const std::vector<RowChoice>& choices, double latitudeDeg, bool german);

}  // namespace vantrel::model
