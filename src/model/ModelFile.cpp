#include "model/ModelFile.h"

#include "model/TpointFile.h"

#include <erfa.h>
#include <erfam.h>

#include <cmath>
#include <cstdio>

namespace vantrel::model {

ModelFileContents readModelText(std::string_view text) {
    return modelFileFormat(text) == ModelFileFormat::Tpoint ? readTpoint(text) : readModelCsv(text);
}

std::optional<double> siderealHoursAt(std::string_view utc, double longitudeDeg) {
    int year = 0, month = 0, day = 0, hour = 0, minute = 0, consumed = 0;
    double second = 0;
    const std::string text(utc);
    // %n gives the number of characters read and does not add to the count of 6; comparing it with
    // the text's length refuses anything after the seconds, such as a trailing Z.
    if (std::sscanf(text.c_str(), "%4d-%2d-%2dT%2d:%2d:%lf%n", &year, &month, &day, &hour, &minute, &second,
                    &consumed) != 6 ||
        consumed != static_cast<int>(text.size()))
        return std::nullopt;
    double jd1 = 0, jd2 = 0;
    // A positive status from ERFA is only a warning, such as a dubious year, so negative ones
    // alone refuse the time.
    if (eraDtf2d("UTC", year, month, day, hour, minute, second, &jd1, &jd2) < 0) return std::nullopt;
    double tai1 = 0, tai2 = 0, tt1 = 0, tt2 = 0;
    if (eraUtctai(jd1, jd2, &tai1, &tai2) < 0 || eraTaitt(tai1, tai2, &tt1, &tt2) < 0) return std::nullopt;
    // UT1 taken as UTC, as the simulated observatory does.
    const double gast = eraGst06a(jd1, jd2, tt1, tt2);
    // Radians become hours, and 15 degrees of east longitude add one hour. fmod keeps the sign: 12
    // h at longitude -270 gives 12 - 18 = -6, which the next line brings to 18.
    double hours = std::fmod(gast * 12.0 / ERFA_DPI + longitudeDeg / 15.0, 24.0);
    if (hours < 0) hours += 24.0;
    return hours;
}

std::string completeRecords(std::vector<ModelRecord>& records, const SiteFallback& fallback) {
    for (ModelRecord& r : records) {
        if (!r.hasSite) {
            if (!fallback.latitudeDeg || (!r.hasLst && !fallback.longitudeDeg))
                return "The points do not say where the observatory is: set [Observatory] latitude and longitude.";
            r.point.latitudeDeg = *fallback.latitudeDeg;
            if (fallback.longitudeDeg) r.point.longitudeDeg = *fallback.longitudeDeg;
            r.hasSite = true;
        }
        if (!r.hasLst) {
            std::optional<double> lst = siderealHoursAt(r.point.utc, r.point.longitudeDeg);
            if (!lst)
                return "Line " + std::to_string(r.line) + " has no sidereal time and no UTC time to compute it from.";
            r.point.lstHours = *lst;
            r.hasLst = true;
        }
    }
    return {};
}

}  // namespace vantrel::model
