#pragma once
// Where a pointing check looks: positions spread over the free sky and kept
// away from the model's own points, so that the check measures the model
// where it was not fitted.
#include "model/PointSuggestion.h"
#include "state/HorizonProfile.h"

#include <vector>

namespace vantrel::model {

struct SkySpot {
    double azimuthDeg = 0, altitudeDeg = 0;
};

// Up to request.count whole-degree positions between the request's altitudes
// that pass the horizon and azimuth limits, spread over that free sky and at
// least half the recorded points' typical spacing away from them (anywhere
// when too few positions are that far); in visiting order. Fewer only when
// the free sky holds fewer grid positions.
std::vector<SuggestedPoint> checkPositions(const std::vector<SkySpot>& recorded, const HorizonProfile& limits,
                                           const SuggestRequest& request);

}  // namespace vantrel::model
