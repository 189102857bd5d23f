#include "model/Prediction.h"

#include "model/PointSuggestion.h"
#include "platform/NumberText.h"

#include <erfa.h>
#include <erfam.h>

#include <algorithm>
#include <cmath>
#include <cstdio>

namespace vantrel::model {

namespace {

struct Remedy {
    const char* words;
    std::vector<MountPlace> places;  // a few points of that kind
};

// The three kinds of points that separate terms a list leaves tied: high
// declination, the other side of the meridian (the list's own positions
// mirrored), low altitude.
std::vector<Remedy> remedies(const std::vector<MountPlace>& places) {
    const double latitude = places.front().latitudeRad;
    const bool german = std::any_of(places.begin(), places.end(), [](const MountPlace& p) { return p.flipped; });
    const double pole = latitude >= 0 ? 1 : -1;
    Remedy nearPole{"add points near the pole", {}};
    for (double ha : {-90.0, -30.0, 30.0, 90.0})
        nearPole.places.push_back({ha * ERFA_DD2R, pole * 80 * ERFA_DD2R, latitude, german && ha >= 0});
    Remedy bothSides{"add points on both sides of the meridian", {}};
    for (const MountPlace& p : places)
        bothSides.places.push_back({-p.haRad, p.decRad, latitude, german && -p.haRad >= 0});
    Remedy low{"add points below 30 degrees", {}};
    const double latitudeDeg = latitude * ERFA_DR2D;
    for (double az : {45.0, 135.0, 225.0, 315.0}) low.places.push_back(placeAt(az, 25, latitudeDeg, german));
    return {nearPole, bothSides, low};
}

double correlationOf(const DesignCovariance& c, std::size_t i, std::size_t j) {
    return c.at(i, j) / std::sqrt(c.at(i, i) * c.at(j, j));
}

}  // namespace

double Prediction::largestSigma() const {
    double largest = 0;
    for (const TermEstimate& t : terms) largest = std::max(largest, t.sigma);
    return largest;
}

double defaultPredictionNoise(std::optional<double> inUseRms, std::optional<double> fileRms) {
    if (inUseRms) return *inUseRms / std::sqrt(2.0);
    if (fileRms) return *fileRms / std::sqrt(2.0);
    return kDefaultPredictionNoise;
}

Prediction predictSigmas(const std::vector<MountPlace>& places, const std::vector<Term>& terms, double noise) {
    Prediction out;
    if (terms.empty()) {
        out.problem = "No terms to predict.";
        return out;
    }
    if (places.size() * 2 < terms.size() + 1) {
        out.problem = std::to_string(places.size()) + " positions cannot determine " + std::to_string(terms.size()) +
                      " terms: a list needs at least " + std::to_string(terms.size() / 2 + 1) + ".";
        return out;
    }
    const DesignCovariance c = designCovariance(places, terms);
    if (!c.degenerate.empty()) {
        std::string names;
        for (std::size_t i = 0; i < c.degenerate.size(); ++i)
            names += std::string(i == 0                         ? ""
                                 : i + 1 == c.degenerate.size() ? " and "
                                                                : ", ") +
                     termName(c.degenerate[i]);
        out.problem = "These positions cannot tell " + names + " apart: add points elsewhere on the sky.";
        return out;
    }
    for (std::size_t i = 0; i < terms.size(); ++i) out.terms.push_back({terms[i], 0, noise * std::sqrt(c.at(i, i))});

    const std::vector<Remedy> kinds = remedies(places);
    for (std::size_t i = 0; i < terms.size(); ++i)
        for (std::size_t j = i + 1; j < terms.size(); ++j) {
            const double r = correlationOf(c, i, j);
            if (std::abs(r) <= kPredictedCorrelation) continue;
            // The kind of point that unties the pair most.
            const Remedy* best = nullptr;
            double bestLeft = std::abs(r);
            for (const Remedy& kind : kinds) {
                std::vector<MountPlace> more = places;
                more.insert(more.end(), kind.places.begin(), kind.places.end());
                const DesignCovariance after = designCovariance(more, terms);
                if (!after.degenerate.empty()) continue;
                const double left = std::abs(correlationOf(after, i, j));
                if (left < bestLeft) bestLeft = left, best = &kind;
            }
            out.correlated.push_back({terms[i], terms[j], r, best ? best->words : "add points elsewhere on the sky"});
        }
    return out;
}

std::string warningText(const PredictedCorrelation& c) {
    char value[16];
    std::snprintf(value, sizeof value, "%.2f", c.value);
    return std::string("Warning: ") + termName(c.first) + " and " + termName(c.second) + " are correlated (" + value +
           "): " + c.remedy + ".";
}

}  // namespace vantrel::model
