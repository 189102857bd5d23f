#pragma once
// What the sky view draws, worked out from the point table, the run's
// progress and the horizon profile themselves: the view keeps no copy of its
// own. The sky is a dome seen from below: the zenith in the centre, the
// horizon on the rim, north up and east on the left (platform/DomeProjection.h).
#include "platform/DomeProjection.h"
#include "state/PointTable.h"

#include <array>
#include <cstdint>
#include <string_view>
#include <utility>
#include <vector>

namespace vantrel {

struct Context;
struct HorizonProfile;

struct Rgb {
    std::uint8_t r = 0, g = 0, b = 0;
    bool operator==(const Rgb&) const = default;
};

Rgb stateColour(PointState state);
// The legend's words for a state.
std::string_view stateLabel(PointState state);
inline constexpr std::array<PointState, 6> kAllPointStates = {PointState::Waiting,       PointState::Mapped,
                                                              PointState::RejectedStars, PointState::RejectedNorthAngle,
                                                              PointState::Failed,        PointState::Skipped};
// The ring around the point in progress.
inline constexpr Rgb kInProgressColour{255, 214, 0};

struct SkyPoint {
    int row = 0;
    double azimuth = 0, altitude = 0;
    PointState state = PointState::Waiting;
    bool inProgress = false;
};
// The rows of the list whose coordinates are numbers, in row order.
std::vector<SkyPoint> skyPoints(const Context& ctx);

// The outline of the horizon limit as the bounds test sees it: each whole
// azimuth's altitude limit held from half a degree before it to half a degree
// after, as (azimuth, altitude) corners from azimuth 0 to 360. A row without
// a limit counts as 0.
std::vector<std::pair<double, double>> horizonOutline(const HorizonProfile& profile);

// The azimuth ranges outside the azimuth limits, as (from, to) in degrees.
std::vector<std::pair<double, double>> excludedAzimuths(const HorizonProfile& profile);

}  // namespace vantrel
