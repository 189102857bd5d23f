#pragma once
// Model files made up for tests: points spread over the sky above 20
// degrees, each off by a known set of terms plus a little deterministic
// scatter, in the backends' twelve columns or the six older ones.
#include "model/PointingTerms.h"
#include "observatory/PointingModelFile.h"

#include <erfa.h>
#include <erfam.h>

#include <cmath>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

namespace vantrel::test {

struct MadeUpModel {
    int points = 40;
    bool twelveColumns = true;
    int wild = -1;                        // this point (from 0) is further off by these,
    double wildWest = 25, wildNorth = 0;  // by default an outlier the fit keeps, not a gross one
    double scatter = 3;                   // arc seconds, at most, on each axis
    double latitude = 51.48;
};

// The terms the points are off by: the simulator's defaults.
inline model::TermValues madeUpTerms() {
    model::TermValues v{};
    v[model::termIndex(model::Term::IH)] = 120;
    v[model::termIndex(model::Term::ID)] = -75;
    v[model::termIndex(model::Term::CH)] = 45;
    v[model::termIndex(model::Term::NP)] = 20;
    v[model::termIndex(model::Term::MA)] = 60;
    v[model::termIndex(model::Term::ME)] = -40;
    return v;
}

// Where point `i` of a made-up model is: azimuth and altitude in degrees.
inline std::pair<double, double> madeUpPlace(int i) {
    return {std::fmod(37.0 * i + 11, 360.0), 22 + std::fmod(23.0 * i, 63.0)};
}

// The fields of the model file's last line, an empty last one included.
inline std::vector<std::string> lastModelFileLine(const std::string& text) {
    std::istringstream file(text);
    std::string line;
    for (std::string next; std::getline(file, next);) line = next;
    std::istringstream columns(line.substr(0, line.find('\r')) + ",");
    std::vector<std::string> fields;
    for (std::string field; std::getline(columns, field, ',');) fields.push_back(field);
    return fields;
}

// The header, then one line a point.
inline std::string madeUpModelFile(const MadeUpModel& m = {}) {
    constexpr double kDeg = ERFA_DPI / 180.0;
    constexpr double kArcsec = ERFA_DAS2R;
    const double lst = 6;
    std::string text = m.twelveColumns ? std::string(kModelFileHeader) + "\r\n"
                                       : "utc,mountRaHours,mountDecDeg,solvedRaHours,solvedDecDeg,image\r\n";
    unsigned seed = 12345;
    auto scatter = [&] {
        seed = seed * 1103515245u + 12345u;
        return m.scatter * (static_cast<double>((seed >> 8) % 2001) / 1000.0 - 1.0);
    };
    for (int i = 0; i < m.points; ++i) {
        const auto [az, alt] = madeUpPlace(i);
        double ha = 0, dec = 0;
        eraAe2hd(az * kDeg, alt * kDeg, m.latitude * kDeg, &ha, &dec);
        ModelPoint p;
        p.utc = "2026-12-15T03:" + std::string(i / 60 < 10 ? "0" : "") + std::to_string(i / 60) + ":" +
                (i % 60 < 10 ? "0" : "") + std::to_string(i % 60);
        p.latitudeDeg = m.latitude;
        p.lstHours = lst;
        p.mountRaHours = std::fmod(lst - ha / kDeg / 15 + 48, 24);
        p.mountDecDeg = dec / kDeg;
        p.mountAzDeg = az;
        p.mountAltDeg = alt;
        // The terms correct the coordinates: west / cos Dec in hour angle.
        model::SkyShift s = model::modelShift(madeUpTerms(), {ha, dec, m.latitude * kDeg, false});
        s.west += scatter() + (i == m.wild ? m.wildWest : 0);
        s.north += scatter() + (i == m.wild ? m.wildNorth : 0);
        const double solvedHa = ha + s.west / std::cos(dec) * kArcsec;
        const double solvedDec = dec + s.north * kArcsec;
        p.solvedRaHours = std::fmod(lst - solvedHa / kDeg / 15 + 48, 24);
        p.solvedDecDeg = solvedDec / kDeg;
        p.imagePath = "/images/MAP." + std::to_string(i + 1) + ".FIT";
        const std::string line = modelPointLine(p);
        if (m.twelveColumns) {
            text += line + "\r\n";
        } else {
            // The first six columns: up to the image.
            std::size_t end = 0;
            for (int comma = 0; comma < 6; ++comma) end = line.find(',', end) + 1;
            text += line.substr(0, end - 1) + "\r\n";
        }
    }
    return text;
}

}  // namespace vantrel::test
