#include "points/PointListDialog.h"

#include "config/StoreKeys.h"
#include "points/SkyGrid.h"
#include "support/CoreFixture.h"

#include <gmock/gmock.h>
#include <map>

namespace vantrel::test {
namespace {

using ::testing::ElementsAre;
using ::testing::ElementsAreArray;
using ::testing::IsEmpty;

const char* const kDensityNotNumeric = "'Density factor' is not numeric. Cannot create points list.";
const char* const kDensityRange = "'Density factor' is outside the legal range (5-50). Cannot create points list.";
const char* const kRadiusNotNumeric = "'Initial radius (deg.)' is not numeric. Cannot create points list.";
const char* const kRadiusRange =
    "'Initial radius (deg.)' is outside the legal range (1-3). Cannot create points list.";
const char* const kLowAltNotNumeric = "'Low alt limit' is not numeric. Cannot create points list.";
const char* const kLowAlt16Bits = "'Low alt limit' is outside the legal range (-32768-32767). Cannot create points list.";
const char* const kHighAltNotNumeric = "'High alt limit' is not numeric. Cannot create points list.";
const char* const kHighAltLarge = "'High Alt limit' is too large. Must be 85 or less. Cannot create points list.";
const char* const kHighAltLow = "'High Alt limit' is too low. Must be 45 or higher. Cannot create points list.";
const char* const kLowAzNotNumeric = "'Low AZ limit' is not numeric. Cannot create points  list.";
const char* const kLowAzSmall = "'Low AZ limit' is too small. Must be 5 or greater. Cannot create points list.";
const char* const kLowAz16Bits = "'Low AZ limit' is outside the legal range (-32768-32767). Cannot create points list.";
const char* const kHighAzNotNumeric = "'High AZ limit' is not numeric. Cannot create points list.";
const char* const kHighAzLarge = "'High AZ limit' is too large. Must be 354 or less. Cannot create points list.";
const char* const kHighAz16Bits =
    "'High AZ limit' is outside the legal range (-32768-32767). Cannot create points list.";

class PointListDialogTest : public CoreFixture {
protected:
    PointListDialogTest() { loadPointListFields(ctx); }

    TextField& field(const std::string& name) {
        static const std::map<std::string, TextField PointListFields::*> fields{
            {"density", &PointListFields::txtDensity},   {"lowAlt", &PointListFields::txtLowALT},
            {"highAlt", &PointListFields::txtHighALT},   {"lowAz", &PointListFields::txtLowAZ},
            {"highAz", &PointListFields::txtHighAZ},     {"radius", &PointListFields::txtInitRadius}};
        return ctx.pointList.*fields.at(name);
    }
};

TEST_F(PointListDialogTest, FirstOpeningShowsTheDefaults) {
    const PointListFields& f = ctx.pointList;
    EXPECT_EQ(f.txtDensity.get(), "20");
    EXPECT_EQ(f.txtLowALT.get(), "20");
    EXPECT_EQ(f.txtHighALT.get(), "85");
    EXPECT_EQ(f.txtLowAZ.get(), "5");
    EXPECT_EQ(f.txtHighAZ.get(), "354");
    EXPECT_EQ(f.txtInitRadius.get(), "3");
    EXPECT_FALSE(f.chkInit.get());
    EXPECT_TRUE(f.chkEastFirst.get());
    EXPECT_TRUE(f.chkALTFirst.get());
    EXPECT_FALSE(f.Command2.enabled.get());
}

TEST_F(PointListDialogTest, OpeningTakesTheRememberedValuesAsStored) {
    for (auto [key, value] : {std::pair{"density", "30.5"}, {"TXTLOWALT", "abc"}, {"txtHighAZ", "300"},
                              {"chkInit", "1"}, {"chkEastFirst", "0"}, {"chkALTFirst", "2"}})
        store.set(kApplication, "resume", key, value);
    loadPointListFields(ctx);
    EXPECT_EQ(ctx.pointList.txtDensity.get(), "30.5");
    EXPECT_EQ(ctx.pointList.txtLowALT.get(), "abc");
    EXPECT_EQ(ctx.pointList.txtHighAZ.get(), "300");
    EXPECT_TRUE(ctx.pointList.chkInit.get());
    EXPECT_FALSE(ctx.pointList.chkEastFirst.get());
    EXPECT_TRUE(ctx.pointList.chkALTFirst.get());  // "2" is no box value: the default
}

struct ValidationCase {
    const char* name;
    std::map<std::string, std::string> edits;  // on top of the first-load defaults
    bool init;
    std::vector<std::string> messages;  // none: accepted
};

TEST_F(PointListDialogTest, ValidateInputsRefusesEachBadFieldInOrder) {
    const ValidationCase cases[] = {
        {"form's own initial values",
         {{"density", "25"}, {"lowAlt", "15"}, {"highAlt", "89"}, {"lowAz", "1"}, {"highAz", "359"}, {"radius", "5"}},
         false,
         {kHighAltLarge, kLowAzSmall, kHighAzLarge}},
        {"defaults", {}, false, {}},
        {"density 4.5", {{"density", "4.5"}}, false, {kDensityRange}},
        {"density 4.6", {{"density", "4.6"}}, false, {}},
        {"density 50.4", {{"density", "50.4"}}, false, {kDensityRange}},
        {"density 50", {{"density", "50"}}, false, {}},
        {"empty density, others go on", {{"density", ""}, {"highAz", "400"}}, false, {kDensityNotNumeric, kHighAzLarge}},
        {"radius 0.6", {{"radius", "0.6"}}, true, {}},
        {"radius 3.2", {{"radius", "3.2"}}, true, {kRadiusRange}},
        {"radius empty, Init Active off", {{"radius", ""}}, false, {}},
        {"radius empty, Init Active on", {{"radius", ""}}, true, {kRadiusNotNumeric}},
        {"high alt 44.5", {{"highAlt", "44.5"}}, false, {kHighAltLow}},
        {"high alt 85.4", {{"highAlt", "85.4"}}, false, {}},
        {"high az 354.5", {{"highAz", "354.5"}}, false, {}},
        {"high az 354.6", {{"highAz", "354.6"}}, false, {kHighAzLarge}},
        {"low alt 80 over high alt 50", {{"lowAlt", "80"}, {"highAlt", "50"}}, false, {}},
        {"all not numeric",
         {{"density", "x"}, {"radius", "x"}, {"lowAlt", "x"}, {"highAlt", "x"}, {"lowAz", "x"}, {"highAz", "x"}},
         true,
         {kDensityNotNumeric, kRadiusNotNumeric, kLowAltNotNumeric, kHighAltNotNumeric, kLowAzNotNumeric,
          kHighAzNotNumeric}},
        // Numbers that do not fit 16 bits.
        {"beyond 16 bits, high side",
         {{"density", "40000"}, {"radius", "40000"}, {"lowAlt", "40000"}, {"highAlt", "40000"}, {"lowAz", "40000"},
          {"highAz", "40000"}},
         true,
         {kDensityRange, kRadiusRange, kLowAlt16Bits, kHighAltLarge, kLowAz16Bits, kHighAzLarge}},
        {"beyond 16 bits, low side",
         {{"density", "-40000"}, {"radius", "-40000"}, {"lowAlt", "-40000"}, {"highAlt", "-40000"},
          {"lowAz", "-40000"}, {"highAz", "-40000"}},
         true,
         {kDensityRange, kRadiusRange, kLowAlt16Bits, kHighAltLow, kLowAzSmall, kHighAz16Bits}},
        {"low alt 32767.4 fits", {{"lowAlt", "32767.4"}}, false, {}},
        {"low alt 32767.5 rounds past 16 bits", {{"lowAlt", "32767.5"}}, false, {kLowAlt16Bits}},
        {"low alt -32768 fits", {{"lowAlt", "-32768"}}, false, {}},
    };
    for (const ValidationCase& c : cases) {
        SCOPED_TRACE(c.name);
        loadPointListFields(ctx);
        ctx.pointList.chkInit.set(c.init);
        for (const auto& [name, text] : c.edits) field(name).set(text);
        modal.messages.clear();
        EXPECT_EQ(validateInputs(ctx), c.messages.empty() ? 1 : -1);
        EXPECT_THAT(modal.messages, ElementsAreArray(c.messages));
    }
}

TEST_F(PointListDialogTest, GenerationTakesTheWholeNumberValues) {
    field("density").set("4.6");
    field("highAlt").set("85.4");
    ASSERT_EQ(validateInputs(ctx), 1);
    ASSERT_EQ(generateFromFields(ctx), kListMade);
    EXPECT_EQ(ctx.main.lblMsg.get(), "Using list; 14 points.");  // density 5: seven columns of two
    EXPECT_THAT(modal.messages, IsEmpty());
}

TEST_F(PointListDialogTest, ClusterUsesTheRadiusAsTyped) {
    ctx.pointList.chkInit.set(true);
    field("radius").set("0.6");
    ASSERT_EQ(validateInputs(ctx), 1);
    ASSERT_EQ(generateFromFields(ctx), kListMade);
    EXPECT_EQ(ctx.myPoints[1].line, "Map #  1                5.6000000       19.4000000");
}

TEST_F(PointListDialogTest, AltFirstOffMakesTheRowGrid) {
    ctx.pointList.chkALTFirst.set(false);
    ASSERT_EQ(generateFromFields(ctx), kListMade);
    EXPECT_EQ(ctx.main.lblMsg.get(), "Using list; 194 points.");
}

TEST(SixteenBitValue, RoundsHalfToEvenAndRefusesWhatDoesNotFit) {
    EXPECT_EQ(sixteenBitValue("4.5"), 4);
    EXPECT_EQ(sixteenBitValue("5.5"), 6);
    EXPECT_EQ(sixteenBitValue(" 32767 "), 32767);
    EXPECT_EQ(sixteenBitValue("-32768.5"), -32768);
    EXPECT_EQ(sixteenBitValue("32767.5"), std::nullopt);
    EXPECT_EQ(sixteenBitValue("-32769"), std::nullopt);
    EXPECT_EQ(sixteenBitValue(""), std::nullopt);
    EXPECT_EQ(sixteenBitValue("1e400"), std::nullopt);
}

}  // namespace
}  // namespace vantrel::test
