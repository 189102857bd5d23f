#include "sim/SimSky.h"

#include <erfa.h>

#include <cmath>
#include <cstdio>

namespace vantrel::sim {

namespace {

constexpr double kPi = 3.14159265358979323846;
constexpr double kDegToRad = kPi / 180.0;
constexpr double kArcsecToRad = kDegToRad / 3600.0;

struct UtcParts {
    int year = 1970, month = 1, day = 1;
    double secondOfDay = 0;
};

UtcParts utcParts(TimePoint when) {
    using namespace std::chrono;
    // floor, unlike truncation, keeps the second of the day from going negative for times before
    // 1970.
    sys_days day = floor<days>(when);
    year_month_day ymd{day};
    UtcParts parts;
    parts.year = static_cast<int>(ymd.year());
    parts.month = static_cast<int>(static_cast<unsigned>(ymd.month()));
    parts.day = static_cast<int>(static_cast<unsigned>(ymd.day()));
    parts.secondOfDay = duration<double>(when - day).count();
    return parts;
}

}  // namespace

double localSiderealDeg(TimePoint when, double longitudeDeg) {
    UtcParts p = utcParts(when);
    double mjd0 = 0, mjd = 0;
    if (eraCal2jd(p.year, p.month, p.day, &mjd0, &mjd) != 0) {
        // Outside ERFA's calendar: count days from the Unix epoch instead.
        mjd0 = 2400000.5;
        mjd = 40587.0 + std::floor(std::chrono::duration<double>(when.time_since_epoch()).count() / 86400.0);
    }
    double fraction = p.secondOfDay / 86400.0;
    // TT - UTC = TAI - UTC + 32.184 s; the leap-second table only nudges
    // precession, so its "dubious year" warning for far dates does not matter.
    double taiMinusUtc = 37.0;
    if (eraDat(p.year, p.month, p.day, fraction, &taiMinusUtc) < 0) taiMinusUtc = 37.0;
    // UTC stands in for UT1, from which it differs by less than a second. The date stays split in
    // two parts to keep precision.
    double ut1a = mjd0, ut1b = mjd + fraction;
    double tta = mjd0, ttb = mjd + fraction + (taiMinusUtc + 32.184) / 86400.0;
    double gmst = eraGmst06(ut1a, ut1b, tta, ttb);
    return normalizeDeg((gmst + longitudeDeg * kDegToRad) / kDegToRad);
}

void azAltToHaDec(double azDeg, double altDeg, double latitudeDeg, double& haDeg, double& decDeg) {
    double ha = 0, dec = 0;
    eraAe2hd(azDeg * kDegToRad, altDeg * kDegToRad, latitudeDeg * kDegToRad, &ha, &dec);
    // The range of -180 up to but not including 180 makes a value of 0 or more mean on or west of
    // the meridian, which the pier side test relies on.
    haDeg = normalizeHaDeg(ha / kDegToRad);
    decDeg = dec / kDegToRad;
}

void haDecToAzAlt(double haDeg, double decDeg, double latitudeDeg, double& azDeg, double& altDeg) {
    double az = 0, alt = 0;
    eraHd2ae(haDeg * kDegToRad, decDeg * kDegToRad, latitudeDeg * kDegToRad, &az, &alt);
    azDeg = normalizeDeg(az / kDegToRad);
    altDeg = alt / kDegToRad;
}

double normalizeDeg(double deg) {
    double r = std::fmod(deg, 360.0);
    if (r < 0) r += 360.0;
    // A tiny negative input plus 360 can round to exactly 360, which has to become 0.
    return r >= 360.0 ? 0.0 : r;
}

double normalizeHaDeg(double deg) {
    double r = normalizeDeg(deg);
    return r >= 180.0 ? r - 360.0 : r;
}

double shortestTurnDeg(double fromDeg, double toDeg) {
    double d = normalizeDeg(toDeg - fromDeg);
    // 350 to 10 gives 20, and 10 to 350 gives -20. Exactly half a turn stays +180.
    return d > 180.0 ? d - 360.0 : d;
}

void applyOffset(double haDeg, double decDeg, const model::SkyShift& offset, double& outHaDeg, double& outDecDeg) {
    double a = 0, b = 0;
    eraTpsts(offset.west * kArcsecToRad, offset.north * kArcsecToRad, haDeg * kDegToRad, decDeg * kDegToRad, &a, &b);
    outHaDeg = normalizeHaDeg(a / kDegToRad);
    outDecDeg = b / kDegToRad;
}

std::uint64_t mixSeed(std::uint64_t a, std::uint64_t b) {
    // splitmix64 finaliser over both inputs.
    auto finish = [](std::uint64_t z) {
        z += 0x9E3779B97F4A7C15ull;
        z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
        z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
        return z ^ (z >> 31);
    };
    // The order of the arguments matters: `a` is scrambled once before `b` is mixed in, so a seed
    // and a stream number are not interchangeable.
    return finish(finish(a) ^ (b + 0x632BE59BD9B4E019ull));
}

double gaussian(std::uint64_t key) {
    // Box-Muller from two uniforms in (0, 1].
    double u1 = (static_cast<double>(mixSeed(key, 1) >> 11) + 1.0) / 9007199254740992.0;
    double u2 = static_cast<double>(mixSeed(key, 2) >> 11) / 9007199254740992.0;
    return std::sqrt(-2.0 * std::log(u1)) * std::cos(2.0 * kPi * u2);
}

}  // namespace vantrel::sim
