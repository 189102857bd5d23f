#include "points/PointListDialogCommands.h"

#include "config/BusyGuard.h"
#include "config/StoreKeys.h"
#include "platform/NumberText.h"
#include "points/PointFile.h"
#include "points/PointLine.h"
#include "points/SkyGrid.h"
#include "state/Context.h"

#include <cstdint>
#include <cstdio>
#include <limits>

namespace vantrel {

namespace {

struct RememberedText {
    std::string_view key;
    TextField PointListFields::*field;
    std::string_view defaultValue;
};

constexpr RememberedText kRememberedTexts[] = {
    {keys::pointList::density, &PointListFields::density, "20"},
    {keys::pointList::txtLowALT, &PointListFields::lowAltitude, "20"},
    {keys::pointList::txtHighALT, &PointListFields::highAltitude, "85"},
    {keys::pointList::txtLowAZ, &PointListFields::lowAzimuth, "5"},
    {keys::pointList::txtHighAZ, &PointListFields::highAzimuth, "354"},
    {keys::pointList::txtInitRadius, &PointListFields::clusterRadius, "3"},
};

struct RememberedBox {
    std::string_view key;
    CheckField PointListFields::*field;
    bool defaultValue;
};

constexpr RememberedBox kRememberedBoxes[] = {
    {keys::pointList::chkInit, &PointListFields::startWithCluster, false},
    {keys::pointList::chkEastFirst, &PointListFields::eastFirst, true},
    {keys::pointList::chkALTFirst, &PointListFields::altitudeFirst, true},
};

std::string stored(const Context& ctx, std::string_view key, std::string_view defaultValue) {
    return ctx.store.get(kApplication, kPointListSection, key, defaultValue);
}

std::string refusal(std::string_view label, std::string_view problem) {
    return "'" + std::string(label) + "' " + std::string(problem) + " Cannot create points list.";
}

// For a field whose range check covers only one side: a number past the
// other side of 16 bits still cannot be used.
std::string outside16Bits(std::string_view label) {
    return refusal(label, "is outside the legal range (-32768-32767).");
}

// Arc seconds as --predict prints them.
std::string arcseconds(double value) {
    char text[32];
    std::snprintf(text, sizeof text, "%.2f\u2033", value);
    return text;
}

}  // namespace

std::optional<int> sixteenBitValue(std::string_view text) {
    std::optional<double> value = toNumber(text);
    if (!value) return std::nullopt;
    const double whole = roundHalfEven(*value);
    if (whole < std::numeric_limits<std::int16_t>::min() || whole > std::numeric_limits<std::int16_t>::max())
        return std::nullopt;
    return static_cast<int>(whole);
}

void loadPointListFields(Context& ctx) {
    PointListFields& fields = ctx.pointList;
    for (const RememberedText& r : kRememberedTexts) (fields.*r.field).set(stored(ctx, r.key, r.defaultValue));
    for (const RememberedBox& r : kRememberedBoxes) {
        std::optional<int> value = toExactWhole(stored(ctx, r.key, r.defaultValue ? "1" : "0"));
        (fields.*r.field).set(value == 0 || value == 1 ? *value == 1 : r.defaultValue);
    }
    fields.saveToFile.enabled.set(false);
}

std::string rememberedPointListText(const Context& ctx, std::string_view key) {
    for (const RememberedText& r : kRememberedTexts)
        if (r.key == key) return stored(ctx, r.key, r.defaultValue);
    return stored(ctx, key, "");
}

int validateInputs(Context& ctx) {
    const PointListFields& f = ctx.pointList;
    int result = 1;
    auto refuse = [&](const std::string& message) {
        ctx.seams.modal.message(message);
        result = -1;
    };

    const std::string density = f.density.get();
    if (!isNumeric(density)) {
        refuse(refusal("Density factor", "is not numeric."));
    } else {
        std::optional<int> whole = sixteenBitValue(density);
        if (*toNumber(density) > 50 || !whole || *whole < 5)
            refuse(refusal("Density factor", "is outside the legal range (5-50)."));
    }

    if (f.startWithCluster.get()) {
        const std::string radius = f.clusterRadius.get();
        if (!isNumeric(radius)) {
            refuse(refusal("Initial radius (deg.)", "is not numeric."));
        } else {
            std::optional<int> whole = sixteenBitValue(radius);
            if (*toNumber(radius) > 3 || !whole || *whole < 1)
                refuse(refusal("Initial radius (deg.)", "is outside the legal range (1-3)."));
        }
    }

    const std::string lowAlt = f.lowAltitude.get();
    if (!isNumeric(lowAlt))
        refuse(refusal("Low alt limit", "is not numeric."));
    else if (!sixteenBitValue(lowAlt))
        refuse(outside16Bits("Low alt limit"));

    const std::string highAlt = f.highAltitude.get();
    if (!isNumeric(highAlt)) {
        refuse(refusal("High alt limit", "is not numeric."));
    } else {
        std::optional<int> whole = sixteenBitValue(highAlt);
        const bool large = whole ? *whole > 85 : *toNumber(highAlt) > 0;
        if (large)
            refuse(refusal("High Alt limit", "is too large. Must be 85 or less."));
        else if (!whole || *whole < 45)
            refuse(refusal("High Alt limit", "is too low. Must be 45 or higher."));
    }

    const std::string lowAz = f.lowAzimuth.get();
    if (!isNumeric(lowAz)) {
        refuse("'Low AZ limit' is not numeric. Cannot create points  list.");
    } else {
        std::optional<int> whole = sixteenBitValue(lowAz);
        if (whole ? *whole < 5 : *toNumber(lowAz) < 0)
            refuse(refusal("Low AZ limit", "is too small. Must be 5 or greater."));
        else if (!whole)
            refuse(outside16Bits("Low AZ limit"));
    }

    const std::string highAz = f.highAzimuth.get();
    if (!isNumeric(highAz)) {
        refuse(refusal("High AZ limit", "is not numeric."));
    } else {
        std::optional<int> whole = sixteenBitValue(highAz);
        if (whole ? *whole > 354 : *toNumber(highAz) > 0)
            refuse(refusal("High AZ limit", "is too large. Must be 354 or less."));
        else if (!whole)
            refuse(outside16Bits("High AZ limit"));
    }
    return result;
}

int generateFromFields(Context& ctx) {
    const PointListFields& f = ctx.pointList;
    auto whole = [](const TextField& field) { return sixteenBitValue(field.get()).value(); };
    const int density = whole(f.density), lowAlt = whole(f.lowAltitude), highAlt = whole(f.highAltitude),
              lowAz = whole(f.lowAzimuth), highAz = whole(f.highAzimuth);
    return f.altitudeFirst.get() ? generateColumnGrid(ctx, density, lowAlt, highAlt, lowAz, highAz)
                                 : generateRowGrid(ctx, density, lowAlt, highAlt, lowAz, highAz);
}

std::string listPredictionText(const Context& ctx) {
    if (!ctx.modelProbe.predictList) return {};
    const std::string none = "No sigma can be predicted: ";
    int badRow = 0;
    const std::optional<std::vector<ListPosition>> positions = listPositions(ctx.points, ctx.points.count, badRow);
    if (!positions) return none + "line " + std::to_string(badRow + 1) + " holds no azimuth and altitude.";
    const ListPrediction p = ctx.modelProbe.predictList(*positions);
    if (!p.problem.empty()) return none + p.problem + (p.problem.ends_with('.') ? "" : ".");
    return "Predicted largest sigma: " + arcseconds(p.largestSigma) + " (noise " + arcseconds(p.noise) + " an axis)";
}

void pointListOpened(Context& ctx) {
    loadPointListFields(ctx);
    ctx.pointList.listView.clear();
    ctx.pointList.lblPrediction.set("");
    ctx.pointList.done.enabled.set(true);
}

void makeListClicked(Context& ctx) {
    PointListFields& f = ctx.pointList;
    if (f.generating) return;
    if (validateInputs(ctx) != 1) return;
    f.done.enabled.set(false);
    f.saveToFile.enabled.set(false);
    int result = kGenerationFailed;
    {
        // Window events are handled while the list is made: nothing may
        // start a run on the half-made list or make a second one over it.
        struct Generating {
            bool& flag;
            explicit Generating(bool& f) : flag(f) { flag = true; }
            ~Generating() { flag = false; }
        } generating(f.generating);
        BusyGuard busy(ctx);
        result = generateFromFields(ctx);
    }
    if (result != kListMade) {
        f.lblPrediction.set("");
        ctx.seams.modal.message(std::string(kListNotMadeMessage));
        return;
    }
    enableListButtons(ctx, true);
    f.done.enabled.set(true);
    f.saveToFile.enabled.set(true);
    std::vector<std::pair<std::string, std::string>> remembered;
    for (const RememberedText& r : kRememberedTexts) remembered.emplace_back(r.key, (f.*r.field).get());
    for (const RememberedBox& r : kRememberedBoxes) remembered.emplace_back(r.key, (f.*r.field).get() ? "1" : "0");
    ctx.store.setMany(kApplication, kPointListSection, remembered);
    f.lblPrediction.set(listPredictionText(ctx));
}

void saveListClicked(Context& ctx) {
    savePointsThroughDialog(ctx,
                            FileDialogRequest{"Select output folder for points file", ctx.settings.unmappedFolder,
                                              "VantrelII.dat", "Data files (*.dat)|*.dat"},
                            "An error occured while trying to save ");
}

void pointListDoneClicked(Context& ctx) { ctx.seams.windows.close(WindowId::PointList); }

}  // namespace vantrel
