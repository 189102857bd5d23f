#include "sim/SimConfig.h"

#include "config/SettingText.h"
#include "platform/NumberText.h"
#include "platform/SettingsStore.h"
#include "platform/StoreNames.h"

#include <algorithm>
#include <cctype>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <ctime>
#include <functional>
#include <optional>

namespace vantrel::sim {

namespace {

// The lambda takes unsigned char because std::tolower is undefined for negative char values, which
// bytes outside ASCII can be.
std::string lowered(std::string text) {
    std::transform(text.begin(), text.end(), text.begin(), [](unsigned char c) { return std::tolower(c); });
    return text;
}

class Reader {
public:
    Reader(const SettingsStore& store, std::vector<std::string>& problems) : store_(store), problems_(problems) {}

    // The stored text, or nullopt when the key is absent or blank (blank means "not set").
    std::optional<std::string> raw(const char* key) const {
        std::string value = store_.get(keys::application, keys::section::simulator, key, "");
        if (trimmedSetting(value).empty()) return std::nullopt;
        return value;
    }

    void refuse(const char* key, const std::string& value, const std::string& used) {
        problems_.push_back(refusedSetting(keys::section::simulator, key, value, used));
    }

    // The target must already hold its default, as it doubles as the fallback. With slewRate
    // stored as "-2", positive() fails, the field stays 4 and the message names 4 as the value
    // used.
    void real(const char* key, double& target, const std::function<bool(double)>& usable) {
        auto text = raw(key);
        if (!text) return;
        auto value = toNumber(*text);
        if (value && usable(*value)) {
            target = *value;
            return;
        }
        refuse(key, *text, formatNumber(target));
    }

    // Both bounds are inclusive: chipWidth accepts 3 and 10000.
    void whole(const char* key, int& target, int low, int high) {
        auto text = raw(key);
        if (!text) return;
        auto value = toExactWhole(*text);
        if (value && *value >= low && *value <= high) {
            target = *value;
            return;
        }
        refuse(key, *text, std::to_string(target));
    }

private:
    const SettingsStore& store_;
    std::vector<std::string>& problems_;
};

// "yyyy-mm-ddThh:mm:ss" as UTC; nullopt for anything else.
std::optional<std::chrono::system_clock::time_point> utcMoment(const std::string& text) {
    std::tm fields{};
    int consumed = 0;
    // %n is not counted in the result of 6; it stores how many characters were read, which exposes
    // trailing text. "2026-12-16T22:00:00" reads 19 of 19 and passes, but with a "Z" added it
    // reads 19 of 20 and is refused.
    if (std::sscanf(text.c_str(), "%4d-%2d-%2dT%2d:%2d:%2d%n", &fields.tm_year, &fields.tm_mon, &fields.tm_mday,
                    &fields.tm_hour, &fields.tm_min, &fields.tm_sec, &consumed) != 6 ||
        consumed != static_cast<int>(text.size()) || fields.tm_mon < 1 || fields.tm_mon > 12 || fields.tm_mday < 1 ||
        fields.tm_mday > 31 || fields.tm_hour > 23 || fields.tm_min > 59 || fields.tm_sec > 59)
        return std::nullopt;
    // std::tm counts years from 1900 and months from 0, so 2026-12 becomes 126 and 11.
    fields.tm_year -= 1900;
    fields.tm_mon -= 1;
    // timegm takes the fields as UTC; mktime would apply the machine's time zone.
    return std::chrono::system_clock::from_time_t(timegm(&fields));
}

// Comparisons with NaN are false, so the three range tests refuse it without a separate check;
// anyAngle has no range and tests for a finite value instead.
bool positive(double v) { return v > 0; }
bool notNegative(double v) { return v >= 0; }
bool anyAngle(double v) { return std::isfinite(v); }
bool altitude(double v) { return v >= -90 && v <= 90; }

}  // namespace

SimConfig loadSimConfig(const SettingsStore& store, const std::string& dataFolder, std::vector<std::string>& problems) {
    SimConfig c;
    Reader r(store, problems);

    r.real(keys::simulator::timeScale, c.timeScale, [](double v) { return v > 0 && v <= 1e6; });
    if (auto text = r.raw(keys::simulator::startUtc)) {
        c.startUtc = utcMoment(trimmedSetting(*text));
        if (!c.startUtc) r.refuse(keys::simulator::startUtc, *text, "the clock's own time");
    }
    r.real(keys::simulator::latitude, c.latitude, altitude);
    r.real(keys::simulator::longitude, c.longitude, [](double v) { return v >= -360 && v <= 360; });
    if (auto text = r.raw(keys::simulator::mountType)) {
        std::string type = lowered(trimmedSetting(*text));
        if (type == "fork" || type == "gem")
            c.mountType = type;
        else
            r.refuse(keys::simulator::mountType, *text, c.mountType);
    }
    r.real(keys::simulator::slewRate, c.slewRate, positive);
    r.real(keys::simulator::domeRate, c.domeRate, positive);
    r.real(keys::simulator::flipSeconds, c.flipSeconds, [](double v) { return v >= 0 && v <= 3600; });
    r.real(keys::simulator::slitWidth, c.slitWidth, [](double v) { return v >= 0 && v < 360; });
    r.real(keys::simulator::minAltitude, c.minAltitude, altitude);
    r.real(keys::simulator::parkAz, c.parkAz, anyAngle);
    r.real(keys::simulator::parkAlt, c.parkAlt, altitude);
    // Room for 3x3 binning; the upper bound keeps one frame within memory.
    r.whole(keys::simulator::chipWidth, c.chipWidth, 3, 10000);
    r.whole(keys::simulator::chipHeight, c.chipHeight, 3, 10000);
    r.real(keys::simulator::pixelScale, c.pixelScale, [](double v) { return v > 0 && v <= 3600; });
    if (auto text = r.raw(keys::simulator::filters)) {
        std::string rest = *text;
        for (std::size_t start = 0; start <= rest.size();) {
            std::size_t comma = rest.find(',', start);
            if (comma == std::string::npos) comma = rest.size();
            std::string name = trimmedSetting(rest.substr(start, comma - start));
            if (!name.empty()) c.filters.push_back(name);
            start = comma + 1;
        }
        if (c.filters.size() > 32767) c.filters.resize(32767);
    }
    r.whole(keys::simulator::stars, c.stars, 0, 100000);
    r.whole(keys::simulator::minSolveStars, c.minSolveStars, 0, 100000);
    r.real(keys::simulator::northAngle, c.northAngle, anyAngle);
    c.northAngle = std::fmod(std::fmod(c.northAngle, 360.0) + 360.0, 360.0);
    for (int i = 0; i < model::kTermCount; ++i) r.real(model::termName(model::termAt(i)), c.terms[i], anyAngle);
    r.real(keys::simulator::noise, c.noise, notNegative);
    if (auto text = r.raw(keys::simulator::seed)) {
        std::string digits = trimmedSetting(*text);
        std::uint64_t value = 0;
        auto [end, error] = std::from_chars(digits.data(), digits.data() + digits.size(), value);
        if (error == std::errc() && end == digits.data() + digits.size())
            c.seed = value;
        else
            r.refuse(keys::simulator::seed, *text, std::to_string(c.seed));
    }
    std::string base = dataFolder;
    while (base.size() > 1 && base.back() == '/') base.pop_back();
    c.imageFolder = base + "/Images/";
    if (auto text = r.raw(keys::simulator::imageFolder)) c.imageFolder = trimmedSetting(*text);
    if (c.imageFolder.back() != '/') c.imageFolder += '/';
    if (auto text = r.raw(keys::simulator::faults)) c.faults = *text;
    if (auto text = r.raw(keys::simulator::faultLog)) c.faultLog = trimmedSetting(*text);
    if (auto text = r.raw(keys::simulator::catalogueFolder)) c.catalogueFolder = trimmedSetting(*text);
    r.real(keys::simulator::readoutSeconds, c.readoutSeconds, [](double v) { return v >= 0 && v <= 3600; });
    r.real(keys::simulator::solveSeconds, c.solveSeconds, [](double v) { return v >= 0 && v <= 3600; });
    r.whole(keys::simulator::keepImages, c.keepImages, 0, 100000000);
    return c;
}

}  // namespace vantrel::sim
