#include "platform/WindowGeometry.h"

#include <algorithm>
#include <tuple>

namespace vantrel {

namespace {

constexpr int kGap = 8;

long long overlap(const WindowGeometry& a, const WindowGeometry& b) {
    const long long w = std::min(a.left + a.width, b.left + b.width) - std::max(a.left, b.left);
    const long long h = std::min(a.top + a.height, b.top + b.height) - std::max(a.top, b.top);
    return w > 0 && h > 0 ? w * h : 0;
}

long long covered(const WindowGeometry& place, const std::vector<WindowGeometry>& others) {
    long long sum = 0;
    for (const WindowGeometry& other : others) sum += overlap(place, other);
    return sum;
}

// Places of a window of this size touching the screen's edges or standing
// off each other window's sides, pulled onto the screen.
std::vector<WindowGeometry> placesOfSize(int width, int height, const PlacementAsk& ask) {
    const WindowGeometry& s = ask.screen;
    std::vector<int> xs{s.left, s.left + s.width - width};
    std::vector<int> ys{s.top, s.top + s.height - height};
    for (const WindowGeometry& o : ask.others) {
        xs.insert(xs.end(), {o.left + o.width + kGap, o.left - kGap - width, o.left});
        ys.insert(ys.end(), {o.top + o.height + kGap, o.top - kGap - height, o.top});
    }
    std::vector<WindowGeometry> places;
    for (int y : ys)
        for (int x : xs)
            places.push_back({std::max(s.left, std::min(x, s.left + s.width - width)),
                              std::max(s.top, std::min(y, s.top + s.height - height)), width, height});
    return places;
}

// Within the screen along the other axis, as near the frame as it goes.
int along(int wanted, int size, int from, int to) { return std::max(from, std::min(wanted, to - size)); }

std::optional<WindowGeometry> placeRight(const WindowGeometry& frame, const WindowGeometry& screen, int preferredWidth,
                                         int preferredHeight, int leastWidth, int leastHeight) {
    const int screenRight = screen.left + screen.width;
    const int left = frame.left + frame.width + kGap;
    if (screenRight - left < leastWidth || screen.height < leastHeight) return std::nullopt;
    const int width = std::min(preferredWidth, screenRight - left);
    const int height = std::min(preferredHeight, screen.height);
    return WindowGeometry{left, along(frame.top, height, screen.top, screen.top + screen.height), width, height};
}

std::optional<WindowGeometry> placeBelow(const WindowGeometry& frame, const WindowGeometry& screen, int preferredWidth,
                                         int preferredHeight, int leastWidth, int leastHeight) {
    const int screenBottom = screen.top + screen.height;
    const int top = frame.top + frame.height + kGap;
    if (screenBottom - top < leastHeight || screen.width < leastWidth) return std::nullopt;
    const int width = std::min(preferredWidth, screen.width);
    const int height = std::min(preferredHeight, screenBottom - top);
    return WindowGeometry{along(frame.left, width, screen.left, screen.left + screen.width), top, width, height};
}

}  // namespace

namespace {

// Whole along one axis; a window that cannot be as small as the screen
// there, starting on it and no larger than it must be.
bool fitsAlong(int start, int size, int from, int extent, int least) {
    if (least > extent) return start >= from && start < from + extent && size <= least;
    return start >= from && start + size <= from + extent;
}

}  // namespace

bool keptPlaceUsable(const KeptPlace& kept, const WindowGeometry& screen, int scalePercent, int leastWidth,
                     int leastHeight) {
    const WindowGeometry& g = kept.geometry;
    return (kept.scalePercent == 0 || kept.scalePercent == scalePercent) &&
           fitsAlong(g.left, g.width, screen.left, screen.width, leastWidth) &&
           fitsAlong(g.top, g.height, screen.top, screen.height, leastHeight);
}

WindowGeometry placeWindow(const PlacementAsk& ask) {
    if (ask.stored && keptPlaceUsable(*ask.stored, ask.screen, ask.scalePercent, ask.leastWidth, ask.leastHeight))
        return ask.stored->geometry;
    const WindowGeometry& s = ask.screen;
    // Shrunk to the screen, though not below the least, which the window
    // cannot go below.
    const int leastWidth = std::min(ask.leastWidth, ask.preferredWidth);
    const int leastHeight = std::min(ask.leastHeight, ask.preferredHeight);
    const int width = std::max(leastWidth, std::min(ask.preferredWidth, s.width));
    const int height = std::max(leastHeight, std::min(ask.preferredHeight, s.height));
    for (const WindowGeometry& other : ask.others)
        for (const auto& side : {placeRight(other, s, width, height, leastWidth, leastHeight),
                                 placeBelow(other, s, width, height, leastWidth, leastHeight)})
            if (side && covered(*side, ask.others) == 0) return *side;
    // The freest place: the fewest controls covered, then the least of the
    // windows, then the largest, then the first.
    std::vector<WindowGeometry> places = placesOfSize(width, height, ask);
    for (const WindowGeometry& p : placesOfSize(leastWidth, leastHeight, ask)) places.push_back(p);
    auto score = [&ask](const WindowGeometry& p) {
        long long controls = 0;
        for (const WindowGeometry& c : ask.controls) controls += overlap(p, c) > 0 ? 1 : 0;
        return std::tuple(controls, covered(p, ask.others), -1LL * p.width * p.height);
    };
    WindowGeometry best = places.front();
    auto bestScore = score(best);
    for (const WindowGeometry& p : places)
        if (const auto sc = score(p); sc < bestScore) {
            best = p;
            bestScore = sc;
        }
    return best;
}

std::optional<WindowGeometry> placeBeside(const WindowGeometry& frame, const WindowGeometry& screen, int preferredWidth,
                                          int preferredHeight, int leastWidth, int leastHeight) {
    if (auto right = placeRight(frame, screen, preferredWidth, preferredHeight, leastWidth, leastHeight)) return right;
    return placeBelow(frame, screen, preferredWidth, preferredHeight, leastWidth, leastHeight);
}

}  // namespace vantrel
