#pragma once
// Where the next points should go: the positions that most shrink the
// standard errors of the fitted terms, and of those terms with any one
// optional term beside them (a greedy design, then exchange rounds, over a
// grid of alt/az positions that pass the bounds test), kept apart by a
// distance that follows from the count and the free sky, near-equal picks
// going to regions whose residuals are large, a German mount's sides kept
// balanced.
#include "model/ModelFit.h"
#include "state/HorizonProfile.h"

#include <string>
#include <vector>

namespace vantrel::model {

inline constexpr int kMostSuggestions = 500;

struct SuggestRequest {
    int count = 12;  // 1 to kMostSuggestions
    double lowAltitude = 20, highAltitude = 85;
    // The least distance of a pick from another pick or a recorded point;
    // fewer picks over a wider sky keep farther apart (Suggestion says how far).
    double spacingDeg = 3;
    double latitudeDeg = 0;
    // A German mount: the pier side follows the hour angle and the picks keep
    // the two sides balanced.
    bool german = false;
};

struct SuggestedPoint {
    double azimuthDeg = 0;  // whole degrees
    double altitudeDeg = 0;
    bool flipped = false;  // west of the meridian on a German mount
};

struct Suggestion {
    std::vector<SuggestedPoint> points;  // in visiting order
    std::string problem;                 // why there are none
    double spacingDeg = 0;               // no two picks nearer than this
    double clearanceDeg = 0;             // nor a pick nearer than this to a recorded point
};

// `fit` must be a fit of `samples` (its residuals give the regions' sizes);
// `limits` a filled profile.
Suggestion suggestPoints(const std::vector<ModelSample>& samples, const ModelFit& fit, const HorizonProfile& limits,
                         const SuggestRequest& request);

// One side after the other (a German mount flips once), each side a
// nearest-neighbour path from its lowest-azimuth point.
std::vector<SuggestedPoint> visitingOrder(std::vector<SuggestedPoint> picks);

// The picks as point lines numbered from `first`, as the point list files hold them.
std::vector<std::string> suggestedPointLines(const std::vector<SuggestedPoint>& points, long first);

// The mount place of an alt/az position (degrees); on a German mount west of
// the meridian it is the flipped side.
MountPlace placeAt(double azimuthDeg, double altitudeDeg, double latitudeDeg, bool german);

// Alt/az of a mount place (degrees, azimuth from north through east).
void azAltOf(const MountPlace& place, double& azimuthDeg, double& altitudeDeg);

// Whether recorded points come from a German mount: some say their pier side.
bool germanMount(const std::vector<ModelPoint>& points);

}  // namespace vantrel::model
