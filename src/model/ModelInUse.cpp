#include "model/ModelInUse.h"

#include "model/ModelFile.h"
#include "platform/AutomationError.h"
#include "platform/AutomationErrors.h"
#include "platform/FileSystem.h"
#include "platform/NumberText.h"

#include <erfa.h>
#include <erfam.h>

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <map>

namespace vantrel::model {

namespace {

constexpr double kArcsecToRad = ERFA_DAS2R;
constexpr double kDegToRad = ERFA_DD2R;
// The inverse stops when the modelled optics are this close to the target.
constexpr double kInverseToleranceArcsec = 0.01;
// A cap for targets where the steps do not settle; the last position reached is then returned as
// it stands.
constexpr int kMostIterations = 100;

// "IH 119.87 0.52;ID -74.61 0.49"
std::string termsText(const std::vector<TermEstimate>& terms) {
    std::string text;
    for (const TermEstimate& t : terms)
        text += std::string(text.empty() ? "" : ";") + termName(t.term) + " " + formatNumber(t.value) + " " +
                formatNumber(t.sigma);
    return text;
}

// Reads back what termsText writes. One bad entry refuses the whole list, since a model with a
// term missing would correct wrongly. An empty list is refused too, while a trailing semicolon is
// accepted.
std::optional<std::vector<TermEstimate>> termsOf(std::string_view text) {
    std::vector<TermEstimate> terms;
    while (!text.empty()) {
        const std::size_t end = text.find(';');
        const std::string_view one = text.substr(0, end);
        const std::size_t first = one.find(' '), second = one.rfind(' ');
        // An entry needs two separate spaces: "IH 119.87" has one, so both searches find the same
        // place.
        if (first == std::string_view::npos || second == first) return std::nullopt;
        const std::optional<Term> term = termFromName(one.substr(0, first));
        const std::optional<double> value = toNumber(one.substr(first + 1, second - first - 1));
        const std::optional<double> sigma = toNumber(one.substr(second + 1));
        if (!term || !value || !sigma) return std::nullopt;
        terms.push_back({*term, *value, *sigma});
        text = end == std::string_view::npos ? std::string_view() : text.substr(end + 1);
    }
    if (terms.empty()) return std::nullopt;
    return terms;
}

}  // namespace

TermValues ModelInUse::values() const {
    TermValues v{};
    for (const TermEstimate& t : terms) v[static_cast<std::size_t>(termIndex(t.term))] = t.value;
    return v;
}

std::string modelInUsePath(const std::string& backendFolder) { return backendFolder + "/model-in-use.ini"; }

std::optional<ModelInUse> readModelInUse(const std::string& backendFolder, std::string& problem) {
    problem.clear();
    const std::string path = modelInUsePath(backendFolder);
    const std::optional<std::string> text = fs::readFile(path);
    if (!text) return std::nullopt;
    std::map<std::string, std::string, std::less<>> keys;
    for (std::string_view line : textLines(*text)) {
        const std::size_t equals = line.find('=');
        if (equals != std::string_view::npos) keys[std::string(line.substr(0, equals))] = line.substr(equals + 1);
    }
    ModelInUse m;
    const std::optional<std::vector<TermEstimate>> terms = termsOf(keys["terms"]);
    const std::optional<double> rms = toNumber(keys["rms"]), latitude = toNumber(keys["latitude"]),
                                longitude = toNumber(keys["longitude"]);
    const std::string& mount = keys["mount"];
    if (!terms || !rms || !latitude || !longitude || std::fabs(*latitude) > 90 ||
        (mount != "german" && mount != "fork")) {
        problem = "The pointing model in use (" + path + ") cannot be read; the mount is sent uncorrected.";
        return std::nullopt;
    }
    m.terms = *terms;
    m.rmsAfter = *rms;
    m.latitudeDeg = *latitude;
    m.longitudeDeg = *longitude;
    m.germanMount = mount == "german";
    m.since = keys["since"];
    m.modelFile = keys["file"];
    return m;
}

void writeModelInUse(const std::string& backendFolder, const ModelInUse& m) {
    if (std::string why = fs::createFolders(backendFolder); !why.empty())
        throw AutomationError(errnum::PathNotFound, "Cannot create the folder " + backendFolder + ": " + why);
    const std::string text = "[ModelInUse]\r\nterms=" + termsText(m.terms) + "\r\nrms=" + formatNumber(m.rmsAfter) +
                             "\r\nlatitude=" + formatNumber(m.latitudeDeg) +
                             "\r\nlongitude=" + formatNumber(m.longitudeDeg) +
                             "\r\nmount=" + (m.germanMount ? "german" : "fork") + "\r\nsince=" + m.since +
                             "\r\nfile=" + m.modelFile + "\r\n";
    fs::replaceFile(modelInUsePath(backendFolder), text);
}

void clearModelInUse(const std::string& backendFolder) {
    const std::string path = modelInUsePath(backendFolder);
    // A file that was not there counts as removed.
    if (std::remove(path.c_str()) != 0 && errno != ENOENT)
        throw AutomationError(errnum::PathNotFound, "Cannot remove " + path + ": " + std::strerror(errno));
}

ModelInUseFigures ModelInUse::figures() const { return {static_cast<int>(terms.size()), rmsAfter, latitudeDeg}; }

std::string modelInUseText(const ModelInUse& m) { return vantrel::modelInUseText(m.figures()); }

HaDec mountPositionFor(const TermValues& values, const HaDec& target, double latitudeRad, bool germanMount) {
    // Fixed-point iteration: move the mount by what its optics still miss.
    // The terms change slowly across the sky, so each step gains a factor
    // of the term's size over a radian.
    HaDec mount = target;
    for (int i = 0; i < kMostIterations; ++i) {
        // The last flag is judged afresh each round from the mount's own hour angle, which can
        // cross the meridian while the target stays put. For a fork mount it is false throughout.
        const MountPlace place{mount.haRad, mount.decRad, latitudeRad, germanMount && mount.haRad >= 0};
        const HaDec pointed = pointedPosition(values, place);
        const SkyShift miss = coordinateOffset({pointed.haRad, pointed.decRad, latitudeRad, false}, target);
        if (std::hypot(miss.west, miss.north) < kInverseToleranceArcsec) break;
        // West is the hour angle difference times cos Dec, so the cosine is divided out: 100 arc
        // seconds west at declination 60 move the hour angle by 200. The lower bound avoids
        // dividing by zero at the pole.
        const double cosDec = std::max(std::cos(pointed.decRad), 1e-12);
        // Wrapped to within half a turn, because the next round reads the side of the meridian
        // from the sign.
        mount.haRad = std::remainder(mount.haRad + miss.west / cosDec * kArcsecToRad, 2 * ERFA_DPI);
        mount.decRad = std::clamp(mount.decRad + miss.north * kArcsecToRad, -ERFA_DPI / 2, ERFA_DPI / 2);
    }
    return mount;
}

AzAltDeg mountAzAltFor(const ModelInUse& m, AzAltDeg target) {
    // The latitude stored with the model serves both conversions, so that the way back matches the
    // way in.
    const double latitude = m.latitudeDeg * kDegToRad;
    HaDec sky;
    eraAe2hd(target.azDeg * kDegToRad, target.altDeg * kDegToRad, latitude, &sky.haRad, &sky.decRad);
    const HaDec mount = mountPositionFor(m.values(), sky, latitude, m.germanMount);
    double az = 0, alt = 0;
    eraHd2ae(mount.haRad, mount.decRad, latitude, &az, &alt);
    return {az / kDegToRad, alt / kDegToRad};
}

}  // namespace vantrel::model
