#include "model/PointingTerms.h"

#include <algorithm>
#include <cctype>
#include <cmath>

namespace vantrel::model {

namespace {
constexpr const char* kNames[kTermCount] = {"IH", "ID",  "CH", "NP",   "MA",   "ME",   "TF",
                                            "TX", "DAF", "FO", "HCES", "HCEC", "DCES", "DCEC"};
// Below this the tangent of the zenith distance is held, so that a point at
// the horizon cannot give TX an endless lever.
constexpr double kLowestCosZenith = 0.01;
constexpr double kPi = 3.14159265358979323846;
constexpr double kArcsecToRad = kPi / (180.0 * 3600.0);
// A mount exactly at the pole has no hour angle to move; this keeps the
// division finite there.
constexpr double kSmallestCosDec = 1e-12;

double wrapped(double rad) {
    rad = std::remainder(rad, 2 * kPi);
    return rad >= kPi ? rad - 2 * kPi : rad;
}
}  // namespace

const char* termName(Term term) { return kNames[termIndex(term)]; }

std::optional<Term> termFromName(std::string_view name) {
    for (int i = 0; i < kTermCount; ++i) {
        std::string_view known = kNames[i];
        if (known.size() == name.size() && std::equal(known.begin(), known.end(), name.begin(), [](char a, char b) {
                return a == std::toupper(static_cast<unsigned char>(b));
            }))
            return termAt(i);
    }
    return std::nullopt;
}

SkyShift termShift(Term term, const MountPlace& p) {
    const double sh = std::sin(p.haRad), ch = std::cos(p.haRad);
    const double sd = std::sin(p.decRad), cd = std::cos(p.decRad);
    const double sl = std::sin(p.latitudeRad), cl = std::cos(p.latitudeRad);
    const double side = p.flipped ? -1.0 : 1.0;
    // Tube flexure moves the optics toward the horizon by sin z; these are
    // that shift's west and north parts, signed as TPOINT's TF.
    const double flexWest = -cl * sh;
    const double flexNorth = -(cl * ch * sd - sl * cd);
    switch (term) {
        case Term::IH:
            return {cd, 0};
        case Term::ID:
            return {0, side};
        case Term::CH:
            return {side, 0};
        case Term::NP:
            return {side * sd, 0};
        case Term::MA:
            return {-ch * sd, sh};
        case Term::ME:
            return {sh * sd, ch};
        case Term::TF:
            return {flexWest, flexNorth};
        case Term::TX: {
            const double cosZ = std::max(sl * sd + cl * cd * ch, kLowestCosZenith);
            return {flexWest / cosZ, flexNorth / cosZ};
        }
        case Term::DAF:
            return {sl * sd + cl * ch * cd, 0};
        case Term::FO:
            return {0, -ch};
        case Term::HCES:
            return {-sh * cd, 0};
        case Term::HCEC:
            return {-ch * cd, 0};
        case Term::DCES:
            return {0, -sd};
        case Term::DCEC:
            return {0, -cd};
    }
    return {};
}

SkyShift modelShift(const TermValues& values, const MountPlace& place) {
    SkyShift total;
    for (int i = 0; i < kTermCount; ++i) {
        if (values[i] == 0) continue;
        const SkyShift one = termShift(termAt(i), place);
        total.west += values[i] * one.west;
        total.north += values[i] * one.north;
    }
    return total;
}

HaDec pointedPosition(const TermValues& values, const MountPlace& place) {
    const SkyShift shift = modelShift(values, place);
    const double cosDec = std::max(std::cos(place.decRad), kSmallestCosDec);
    double ha = place.haRad + shift.west / cosDec * kArcsecToRad;
    double dec = place.decRad + shift.north * kArcsecToRad;
    if (dec > kPi / 2 || dec < -kPi / 2) {
        dec = std::copysign(kPi, dec) - dec;
        ha += kPi;
    }
    return {wrapped(ha), dec};
}

SkyShift coordinateOffset(const MountPlace& place, const HaDec& pointed) {
    double deltaHa = wrapped(pointed.haRad - place.haRad);
    double deltaDec = pointed.decRad - place.decRad;
    if (std::fabs(deltaHa) > kPi / 2) {
        // The same place read from the far side of the pole.
        deltaHa = wrapped(deltaHa + kPi);
        deltaDec = std::copysign(kPi, pointed.decRad) - pointed.decRad - place.decRad;
    }
    return {deltaHa * std::cos(place.decRad) / kArcsecToRad, deltaDec / kArcsecToRad};
}

}  // namespace vantrel::model
