#pragma once
// The pointing terms a model is fitted with, and how far each moves the
// optics on the sky. Values in arc seconds, signed so that a term's value is
// the TPOINT-style coefficient (docs/model.md): a shift is where the telescope
// really points (the plate solve) minus where the mount says it points.
#include <array>
#include <optional>
#include <string_view>
#include <vector>

namespace vantrel::model {

enum class Term { IH, ID, CH, NP, MA, ME, TF, TX, DAF, FO, HCES, HCEC, DCES, DCEC };
inline constexpr int kTermCount = 14;
inline constexpr int kBaseTermCount = 6;  // IH to ME, fitted first

const char* termName(Term term);
// "IH" -> Term::IH; any letter case. nullopt for an unknown name.
std::optional<Term> termFromName(std::string_view name);
inline int termIndex(Term term) { return static_cast<int>(term); }
inline Term termAt(int index) { return static_cast<Term>(index); }
// IH to ME, in that order.
inline std::vector<Term> baseTermList() {
    std::vector<Term> terms;
    for (int i = 0; i < kBaseTermCount; ++i) terms.push_back(termAt(i));
    return terms;
}

// Where the mount says it points. `flipped`: a German mount on its other side
// (telescope east of the pier, looking west), where the declination axis is
// turned over and ID, CH and NP change sign.
struct MountPlace {
    double haRad = 0;  // hour angle, growing westward
    double decRad = 0;
    double latitudeRad = 0;
    bool flipped = false;
};

// A small offset on the sky in arc seconds: `west` along increasing hour
// angle as a true angle (that is, delta-HA times cos Dec), `north` along Dec.
struct SkyShift {
    double west = 0;
    double north = 0;
};

// The shift that 1" of `term` gives at `place`.
SkyShift termShift(Term term, const MountPlace& place);

using TermValues = std::array<double, kTermCount>;

// The shift of the whole model at `place`.
SkyShift modelShift(const TermValues& values, const MountPlace& place);

// An hour angle and declination, radians.
struct HaDec {
    double haRad = 0;
    double decRad = 0;
};

// Where the optics point for a mount at `place`: the terms are corrections to
// the coordinates, exactly, at any size (the hour angle moves by west / cos
// Dec, the declination by north). A declination carried past a pole comes
// back over it, its hour angle turned by 12 h. The hour angle is wrapped to
// -pi..pi.
HaDec pointedPosition(const TermValues& values, const MountPlace& place);

// The offset of `pointed` from `place` as the terms see it: the difference of
// the coordinates, the hour angle wrapped to +-180 degrees, `west` = delta-HA
// times cos Dec and `north` = delta-Dec, in arc seconds. A position read more
// simply as carried over the pole (a difference in hour angle beyond 90
// degrees) is read so.
SkyShift coordinateOffset(const MountPlace& place, const HaDec& pointed);

}  // namespace vantrel::model
