#include "limits/HorizonLimits.h"

#include "config/Output.h"
#include "config/StoreKeys.h"
#include "platform/AutomationError.h"
#include "platform/AutomationErrors.h"
#include "platform/NumberText.h"
#include "state/Context.h"

#include <cstdint>
#include <limits>
#include <vector>

namespace vantrel {

namespace {

constexpr int kLastStoredRow = 359;

std::string rowKey(const char* word, int row) { return std::string(word) + "-" + std::to_string(row); }

// A stored value as a 16-bit whole number, halves to even; an empty text
// counts as the default.
int storedWhole(Context& ctx, const std::string& key, int defaultValue) {
    std::string text = ctx.store.get(kApplication, kLimitsSection, key, "");
    if (text.empty()) return defaultValue;
    auto value = toNumber(text);
    if (!value) throw AutomationError(errnum::TypeMismatch, "Type mismatch");
    double rounded = roundHalfEven(*value);
    if (rounded < std::numeric_limits<std::int16_t>::min() || rounded > std::numeric_limits<std::int16_t>::max())
        throw AutomationError(errnum::Overflow, "Overflow");
    return static_cast<int>(rounded);
}

struct RowDefaults {
    int marker, altitude, azimuth;
};

RowDefaults defaultsOf(int row) {
    if (row == 0) return {0, 0, 0};
    if (row == kLastStoredRow) return {1, 0, 359};
    if (row == 360) return {HorizonProfile::kUnset, 0, HorizonProfile::kUnset};
    return {HorizonProfile::kUnset, HorizonProfile::kUnset, HorizonProfile::kUnset};
}

// Reads one row, column by column, with the step texts given.
void readRow(Context& ctx, int row, const std::string& markerStep, const std::string& altitudeStep,
             const std::string& azimuthStep) {
    auto& cells = ctx.limits.limitPoints[row];
    RowDefaults defaults = defaultsOf(row);
    ctx.state.errorContext = markerStep;
    cells[HorizonProfile::Marker] = storedWhole(ctx, rowKey(keys::limits::rowIndex, row), defaults.marker);
    ctx.state.errorContext = altitudeStep;
    int altitude = storedWhole(ctx, rowKey(keys::limits::rowAlt, row), defaults.altitude);
    if (altitude > 90) throw AutomationError(errnum::Overflow, "Altitude above 90 degrees");
    cells[HorizonProfile::Altitude] = altitude;
    ctx.state.errorContext = azimuthStep;
    cells[HorizonProfile::Azimuth] = storedWhole(ctx, rowKey(keys::limits::rowAz, row), defaults.azimuth);
}

}  // namespace

void loadLimits(Context& ctx) {
    HorizonProfile& profile = ctx.limits;
    ctx.state.errorContext = "Setting limits.";
    profile.meridianClearance = storedWhole(ctx, keys::limits::txtMeridianClearance, 5);
    ctx.settingsDialog.meridianClearance.set(std::to_string(profile.meridianClearance));
    profile.azLowLimit = storedWhole(ctx, keys::limits::azLowLimit, 0);
    profile.azHighLimit = storedWhole(ctx, keys::limits::azHighLimit, 359);

    ctx.state.errorContext = "Getting starting/ending registry values.";
    for (int row : {0, kLastStoredRow}) {
        std::string n = std::to_string(row);
        readRow(ctx, row, "Getting index-" + n + " registry value.", "Getting alt-" + n + " registry value.",
                "Getting az-" + n + " registry value.");
    }
    for (int row = 1; row < kLastStoredRow; ++row) {
        std::string n = std::to_string(row);
        readRow(ctx, row, "Getting index registry values for index " + n, "Getting alt registry values for index " + n,
                "Getting az registry values for index " + n);
    }
    // A point the editor placed at azimuth 360 is kept too.
    readRow(ctx, 360, "Getting index registry values for index 360", "Getting alt registry values for index 360",
            "Getting az registry values for index 360");
}

std::string limitsFailureText(const std::string& step, int number, const std::string& description) {
    return step + "\r\nError #: " + std::to_string(number) + " - " + description;
}

void loadLimitsReporting(Context& ctx) {
    try {
        loadLimits(ctx);
    } catch (const AutomationError& error) {
        ctx.seams.modal.message(limitsFailureText(ctx.state.errorContext, error.number(), error.description()));
    }
}

void loadMeridianClearance(Context& ctx) {
    std::string stored = readResume(ctx, keys::myMeridianClearance.key, keys::myMeridianClearance.defaultValue);
    if (auto value = toWhole(stored)) {
        ctx.limits.meridianClearance = *value;
    } else {
        ctx.limits.meridianClearance = *toWhole(keys::myMeridianClearance.replacement);
        showMessage(ctx, "Stored meridian clearance \"" + stored + "\" cannot be used; " +
                             std::string(keys::myMeridianClearance.replacement) + " is used instead.");
    }
}

bool setLimits(Context& ctx) {
    HorizonProfile& profile = ctx.limits;
    ctx.state.errorContext = "Save settings for Meridian Clearance.";
    const std::string clearance = ctx.settingsDialog.meridianClearance.get();
    if (!isNumeric(clearance)) {
        ctx.seams.modal.message("Invalid meridian clearance: not a number");
        return false;
    }
    auto whole = toWhole(clearance);
    if (!whole || *whole > 30 || *whole < 1) {
        ctx.seams.modal.message("Invalid meridian clearance: must be from 1 to 30.");
    } else {
        ctx.store.set(kApplication, kLimitsSection, keys::limits::txtMeridianClearance, clearance);
    }

    profile.horizonCheck = true;

    ctx.state.errorContext = "Get Meridian Clearance.";
    loadMeridianClearance(ctx);

    ctx.state.errorContext = "Save limits settings.";
    std::vector<std::pair<std::string, std::string>> entries;
    auto storeRow = [&](int row) {
        const auto& cells = profile.limitPoints[row];
        entries.emplace_back(rowKey(keys::limits::rowIndex, row), std::to_string(cells[HorizonProfile::Marker]));
        entries.emplace_back(rowKey(keys::limits::rowAlt, row), std::to_string(cells[HorizonProfile::Altitude]));
        entries.emplace_back(rowKey(keys::limits::rowAz, row), std::to_string(cells[HorizonProfile::Azimuth]));
    };
    for (int row = 0; row <= kLastStoredRow; ++row) storeRow(row);
    storeRow(360);
    entries.emplace_back(keys::limits::azLowLimit, formatNumber(profile.azLowLimit));
    entries.emplace_back(keys::limits::azHighLimit, formatNumber(profile.azHighLimit));
    ctx.store.setMany(kApplication, kLimitsSection, entries);

    ctx.state.errorContext = "Fill in interpolated data between the set points.";
    fillBetweenSetPoints(profile);

    ctx.state.errorContext = "End of setting limits.";
    profile.limitsSet = true;
    return true;
}

void fillBetweenSetPoints(HorizonProfile& profile) {
    auto& rows = profile.limitPoints;
    for (int i = 0; i <= kLastStoredRow; ++i) {
        if (!profile.isSetPoint(i)) continue;
        int j = i + 1;
        while (j < 360 && !profile.isSetPoint(j)) ++j;
        if (j >= 360) continue;
        for (int k = i + 1; k < j; ++k) {
            auto along = [&](int column) {
                double from = rows[i][column];
                double to = rows[j][column];
                return static_cast<int>(roundHalfEven(from + (k - i) * (to - from) / (j - i)));
            };
            rows[k][HorizonProfile::Altitude] = along(HorizonProfile::Altitude);
            rows[k][HorizonProfile::Azimuth] = along(HorizonProfile::Azimuth);
        }
    }
}

int altitudeLimitAt(const HorizonProfile& profile, double azimuth) {
    double row = roundHalfEven(azimuth);
    if (!(row >= 0 && row <= 360)) throw AutomationError(errnum::SubscriptOutOfRange, "Subscript out of range");
    return profile.limitPoints[static_cast<int>(row)][HorizonProfile::Altitude];
}

BoundsVerdict boundsVerdict(const HorizonProfile& profile, double azimuth, double altitude) {
    BoundsVerdict v;
    v.altitudeLimit = altitudeLimitAt(profile, azimuth);
    v.azimuth = roundHalfEven(azimuth);
    v.altitude = roundHalfEven(altitude);
    v.azLowLimit = roundHalfEven(profile.azLowLimit);
    v.azHighLimit = roundHalfEven(profile.azHighLimit);
    v.belowHorizon = v.altitudeLimit > v.altitude;
    v.belowAzimuthRange = v.azimuth < v.azLowLimit;
    v.beyondAzimuthRange = v.azimuth > v.azHighLimit;
    return v;
}

std::string horizonExportText(const HorizonProfile& profile) {
    std::string text;
    for (int row = 0; row < HorizonProfile::kRows; ++row) {
        text += std::to_string(row) + "," + std::to_string(profile.limitPoints[row][HorizonProfile::Altitude]) + "\r\n";
    }
    return text;
}

}  // namespace vantrel
