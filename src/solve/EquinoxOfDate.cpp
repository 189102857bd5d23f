#include "solve/EquinoxOfDate.h"

#include <erfa.h>
#include <erfam.h>
#include <cmath>

namespace vantrel {

double utcDaysFromJ2000(UtcTime when) {
    const double unixSeconds = std::chrono::duration<double>(when.time_since_epoch()).count();
    return unixSeconds / 86400.0 + 2440587.5 - ERFA_DJ00;
}

// TT is taken as UTC plus 69.184 s: a second's error moves nothing by a
// measurable amount.
double ttDaysFromJ2000(UtcTime when) {
    const double unixSeconds = std::chrono::duration<double>(when.time_since_epoch()).count();
    return (unixSeconds + 69.184) / 86400.0 + 2440587.5 - ERFA_DJ00;
}

namespace {

// Frame bias and precession, J2000 to mean of date.
void precessionMatrix(UtcTime when, double matrix[3][3]) { eraPmat06(ERFA_DJ00, ttDaysFromJ2000(when), matrix); }

SkyPosition rotated(SkyPosition from, UtcTime when, bool toJ2000) {
    double matrix[3][3];
    precessionMatrix(when, matrix);
    double v[3], w[3];
    eraS2c(from.raDeg * ERFA_DD2R, from.decDeg * ERFA_DD2R, v);
    if (toJ2000) {
        eraTrxp(matrix, v, w);
    } else {
        eraRxp(matrix, v, w);
    }
    double ra = 0, dec = 0;
    eraC2s(w, &ra, &dec);
    return {eraAnp(ra) * ERFA_DR2D, dec * ERFA_DR2D};
}

}  // namespace

SkyPosition ofDateToJ2000(SkyPosition ofDate, UtcTime when) { return rotated(ofDate, when, true); }

SkyPosition j2000ToOfDate(SkyPosition j2000, UtcTime when) { return rotated(j2000, when, false); }

SkyPosition j2000ToApparent(SkyPosition j2000, UtcTime when) {
    double ri = 0, di = 0, eo = 0;
    eraAtci13(j2000.raDeg * ERFA_DD2R, j2000.decDeg * ERFA_DD2R, 0, 0, 0, 0, ERFA_DJ00, ttDaysFromJ2000(when), &ri, &di,
              &eo);
    // CIRS counts right ascension from the origin; the equinox lies `eo` from it.
    return {eraAnp(ri - eo) * ERFA_DR2D, di * ERFA_DR2D};
}

SkyPosition apparentToJ2000(SkyPosition apparent, UtcTime when) {
    const double days = ttDaysFromJ2000(when);
    const double eo = eraEo06a(ERFA_DJ00, days);
    double rc = 0, dc = 0, unused = 0;
    eraAtic13(eraAnp(apparent.raDeg * ERFA_DD2R + eo), apparent.decDeg * ERFA_DD2R, ERFA_DJ00, days, &rc, &dc, &unused);
    return {eraAnp(rc) * ERFA_DR2D, dc * ERFA_DR2D};
}

double positionAngleToJ2000(SkyPosition ofDate, double angleOfDateDeg, UtcTime when) {
    // A point a little way along the direction, carried over with the centre.
    constexpr double kStepRad = 1e-6;
    const double a = ofDate.raDeg * ERFA_DD2R, d = ofDate.decDeg * ERFA_DD2R;
    double stepRa = 0, stepDec = 0;
    // Offset by kStepRad at position angle `angleOfDateDeg` (north through east).
    const double pa = angleOfDateDeg * ERFA_DD2R;
    eraTpsts(kStepRad * std::sin(pa), kStepRad * std::cos(pa), a, d, &stepRa, &stepDec);
    const SkyPosition centre = ofDateToJ2000(ofDate, when);
    const SkyPosition step = ofDateToJ2000({stepRa * ERFA_DR2D, stepDec * ERFA_DR2D}, when);
    const double angle =
        eraPas(centre.raDeg * ERFA_DD2R, centre.decDeg * ERFA_DD2R, step.raDeg * ERFA_DD2R, step.decDeg * ERFA_DD2R);
    double degrees = std::fmod(angle * ERFA_DR2D, 360.0);
    if (degrees < 0) degrees += 360.0;
    return degrees >= 360.0 ? 0.0 : degrees;
}

}  // namespace vantrel
