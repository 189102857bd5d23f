#include "limits/HorizonSimplify.h"

#include "platform/NumberText.h"

#include <algorithm>
#include <cmath>

namespace vantrel {

namespace {

constexpr double kTolerance = 1;  // degrees of altitude
constexpr int kLastAzimuth = 359;

struct Sample {
    double azimuth;
    double altitude;
};

double wrapped(double azimuth) {
    double az = std::fmod(azimuth, 360.0);
    if (az < 0) az += 360;
    return az >= 360 ? 0 : az;
}

// Wrapped, clamped, sorted, one sample per azimuth (the highest).
std::vector<Sample> samplesOf(const std::vector<HorizonPair>& pairs) {
    std::vector<Sample> samples;
    for (const HorizonPair& p : pairs) samples.push_back({wrapped(p.azimuth), std::clamp(p.altitude, 0.0, 90.0)});
    std::sort(samples.begin(), samples.end(), [](const Sample& a, const Sample& b) {
        return a.azimuth < b.azimuth || (a.azimuth == b.azimuth && a.altitude > b.altitude);
    });
    samples.erase(std::unique(samples.begin(), samples.end(),
                              [](const Sample& a, const Sample& b) { return a.azimuth == b.azimuth; }),
                  samples.end());
    return samples;
}

std::string linesText(const std::vector<int>& lines) {
    constexpr std::size_t kNamed = 5;
    std::string text = lines.size() == 1 ? "line " : "lines ";
    for (std::size_t i = 0; i < std::min(lines.size(), kNamed); ++i) text += (i ? ", " : "") + std::to_string(lines[i]);
    if (lines.size() > kNamed) text += " and " + std::to_string(lines.size() - kNamed) + " more";
    return text;
}

std::string clampNoteOf(const std::vector<HorizonPair>& pairs) {
    std::vector<int> low, high;
    for (const HorizonPair& p : pairs) {
        if (p.altitude < 0) low.push_back(p.line);
        if (p.altitude > 90) high.push_back(p.line);
    }
    std::string note;
    if (!low.empty()) note = "altitude below 0 raised to 0 on " + linesText(low);
    if (!high.empty())
        note += std::string(note.empty() ? "" : "; ") + "altitude above 90 lowered to 90 on " + linesText(high);
    return note;
}

// Whether the straight line from control point i to j, filled as the profile
// fills it, stays within the tolerance of the horizon at every degree between.
bool segmentFits(const std::vector<double>& horizon, const std::vector<int>& whole, int i, int j) {
    const double from = whole[static_cast<std::size_t>(i)];
    const double to = whole[static_cast<std::size_t>(j)];
    for (int k = i + 1; k < j; ++k) {
        const double filled = roundHalfEven(from + (k - i) * (to - from) / (j - i));
        if (std::fabs(filled - horizon[static_cast<std::size_t>(k)]) > kTolerance) return false;
    }
    return true;
}

}  // namespace

std::vector<double> horizonAtEachDegree(const std::vector<HorizonPair>& pairs) {
    const std::vector<Sample> samples = samplesOf(pairs);
    std::vector<double> horizon(360, samples.empty() ? 0 : samples.front().altitude);
    if (samples.size() < 2) return horizon;
    // Around the circle: the last sample once more before 0, the first after 360.
    std::vector<Sample> ring;
    ring.push_back({samples.back().azimuth - 360, samples.back().altitude});
    ring.insert(ring.end(), samples.begin(), samples.end());
    ring.push_back({samples.front().azimuth + 360, samples.front().altitude});
    std::size_t next = 1;
    for (int az = 0; az < 360; ++az) {
        while (ring[next].azimuth < az) ++next;
        const Sample& a = ring[next - 1];
        const Sample& b = ring[next];
        horizon[static_cast<std::size_t>(az)] =
            b.azimuth == az ? b.altitude
                            : a.altitude + (az - a.azimuth) * (b.altitude - a.altitude) / (b.azimuth - a.azimuth);
    }
    return horizon;
}

HorizonShape shapeOf(const std::vector<HorizonPair>& pairs) {
    HorizonShape shape;
    shape.clampNote = clampNoteOf(pairs);
    const std::vector<double> horizon = horizonAtEachDegree(pairs);
    std::vector<int> whole;
    for (double altitude : horizon) whole.push_back(static_cast<int>(roundHalfEven(altitude)));
    // Each point reaches as far on as a straight line can go and still fit.
    shape.points.push_back({0, whole[0]});
    for (int i = 0; i < kLastAzimuth;) {
        int reach = i + 1;
        for (int j = i + 2; j <= kLastAzimuth; ++j)
            if (segmentFits(horizon, whole, i, j)) reach = j;
        shape.points.push_back({reach, whole[static_cast<std::size_t>(reach)]});
        i = reach;
    }
    return shape;
}

}  // namespace vantrel
