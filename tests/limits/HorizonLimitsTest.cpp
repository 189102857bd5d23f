#include "limits/HorizonLimits.h"

#include "app/HeadlessCommands.h"
#include "app/MainWindowCommands.h"
#include "limits/HorizonExport.h"
#include "platform/AutomationError.h"
#include "support/CoreFixture.h"

#include <gmock/gmock.h>
#include <sstream>

namespace vantrel::test {
namespace {

using ::testing::ElementsAre;
using ::testing::HasSubstr;

class HorizonTest : public CoreFixture {
protected:
    void storeLimit(const std::string& key, const std::string& value) {
        store.set("Corvane Vantrel II", "limits", key, value);
    }
    std::string storedLimit(const std::string& key) {
        return store.get("Corvane Vantrel II", "limits", key, "<absent>");
    }
    // A control point as the editor stores it.
    void storePoint(int row, int marker, int altitude) {
        storeLimit("index-" + std::to_string(row), std::to_string(marker));
        storeLimit("alt-" + std::to_string(row), std::to_string(altitude));
        storeLimit("az-" + std::to_string(row), std::to_string(row));
    }
    void loadAndSet() {
        loadLimits(ctx);
        setLimits(ctx);
    }
    int altitude(int row) const { return ctx.limits.limitPoints[row][HorizonProfile::Altitude]; }
    const std::array<int, 3>& row(int n) const { return ctx.limits.limitPoints[n]; }
};

TEST_F(HorizonTest, EmptyStoreGivesEndPointsThenAFlatHorizon) {
    ctx.settingsDialog.meridianClearance.set("x");
    loadLimits(ctx);
    EXPECT_EQ(row(0), (std::array<int, 3>{0, 0, 0}));
    EXPECT_EQ(row(359), (std::array<int, 3>{1, 0, 359}));
    EXPECT_EQ(row(1), (std::array<int, 3>{-1, -1, -1}));
    EXPECT_EQ(row(358), (std::array<int, 3>{-1, -1, -1}));
    EXPECT_EQ(ctx.limits.azLowLimit, 0);
    EXPECT_EQ(ctx.limits.azHighLimit, 359);
    EXPECT_EQ(ctx.settingsDialog.meridianClearance.get(), "5");

    setLimits(ctx);
    for (int n = 0; n < 360; ++n) {
        ASSERT_EQ(altitude(n), 0) << n;
        ASSERT_EQ(row(n)[HorizonProfile::Azimuth], n) << n;
    }
    EXPECT_EQ(row(180)[HorizonProfile::Marker], -1);
    EXPECT_TRUE(ctx.limits.limitsSet);
    EXPECT_TRUE(ctx.limits.horizonCheck);
    EXPECT_TRUE(modal.messages.empty());
}

TEST_F(HorizonTest, FillsBetweenSetPointsHalvesToEven) {
    storePoint(0, 0, 10);
    storePoint(100, 2, 30);
    loadAndSet();
    EXPECT_EQ(altitude(50), 20);
    EXPECT_EQ(altitude(25), 15);
    EXPECT_EQ(altitude(229), 15);  // 30 - 129 x 30 / 259 = 15.06
    EXPECT_EQ(row(100), (std::array<int, 3>{2, 30, 100}));
    EXPECT_EQ(row(50)[HorizonProfile::Marker], -1);
    EXPECT_EQ(row(50)[HorizonProfile::Azimuth], 50);
}

TEST_F(HorizonTest, SingleControlPointRoundsTheHalfDown) {
    storePoint(180, 2, 45);
    loadAndSet();
    EXPECT_EQ(altitude(90), 22);   // 22.5
    EXPECT_EQ(altitude(270), 22);  // 22.37
    EXPECT_EQ(altitude(180), 45);
}

TEST_F(HorizonTest, StoresTheRowsAsTheyWereBeforeFilling) {
    storePoint(180, 2, 45);
    ctx.limits.azLowLimit = 12.5;  // a bar dragged in the editor
    loadLimits(ctx);
    ctx.limits.azLowLimit = 12.5;
    setLimits(ctx);
    EXPECT_EQ(storedLimit("index-90"), "-1");
    EXPECT_EQ(storedLimit("alt-90"), "-1");
    EXPECT_EQ(storedLimit("alt-180"), "45");
    EXPECT_EQ(storedLimit("az-359"), "359");
    EXPECT_EQ(storedLimit("azLowLimit"), "12.5");
    EXPECT_EQ(storedLimit("azHighLimit"), "359");
    // Loaded again, the fraction rounds to the even 12.
    loadLimits(ctx);
    EXPECT_EQ(ctx.limits.azLowLimit, 12);
    EXPECT_EQ(altitude(90), -1);
}

TEST_F(HorizonTest, APointAtAzimuth360IsStoredAndLoadedAgain) {
    loadLimits(ctx);
    ctx.limits.limitPoints[360] = {2, 33, 360};
    setLimits(ctx);
    EXPECT_EQ(storedLimit("index-360"), "2");
    EXPECT_EQ(storedLimit("alt-360"), "33");
    EXPECT_EQ(storedLimit("az-360"), "360");

    ctx.limits.limitPoints[360] = {-1, 0, -1};
    loadLimits(ctx);
    EXPECT_EQ(row(360), (std::array<int, 3>{2, 33, 360}));
    EXPECT_EQ(altitudeLimitAt(ctx.limits, 359.7), 33);
}

struct ClearanceCase {
    std::string box;
    std::string message;  // empty: none
    std::string stored;   // the "limits" key afterwards
    bool set;
};

class MeridianClearanceTest : public HorizonTest, public ::testing::WithParamInterface<ClearanceCase> {};

TEST_P(MeridianClearanceTest, BoxIsCheckedBeforeAnythingElse) {
    const auto& c = GetParam();
    loadLimits(ctx);
    ctx.settingsDialog.meridianClearance.set(c.box);
    setLimits(ctx);
    if (c.message.empty())
        EXPECT_TRUE(modal.messages.empty());
    else
        EXPECT_THAT(modal.messages, ElementsAre(c.message));
    EXPECT_EQ(storedLimit("txtMeridianClearance"), c.stored);
    EXPECT_EQ(ctx.limits.limitsSet, c.set);
    EXPECT_EQ(ctx.limits.horizonCheck, c.set);
    // Stopped early, nothing of the profile is stored or filled.
    EXPECT_EQ(storedLimit("alt-0") != "<absent>", c.set);
    EXPECT_EQ(altitude(180) == 0, c.set);
}

INSTANTIATE_TEST_SUITE_P(
    Boxes, MeridianClearanceTest,
    ::testing::Values(ClearanceCase{"abc", "Invalid meridian clearance: not a number", "<absent>", false},
                      ClearanceCase{"0", "Invalid meridian clearance: must be from 1 to 30.", "<absent>", true},
                      ClearanceCase{"31", "Invalid meridian clearance: must be from 1 to 30.", "<absent>", true},
                      ClearanceCase{"7.6", "", "7.6", true},
                      ClearanceCase{"30.5", "", "30.5", true},  // 30 after rounding halves to even
                      ClearanceCase{"1", "", "1", true}));

TEST_F(HorizonTest, ClearanceInForceComesFromTheRunSettings) {
    storeLimit("txtMeridianClearance", "7.6");
    stored("myMeridianClearance", "12");
    loadLimits(ctx);
    EXPECT_EQ(ctx.settingsDialog.meridianClearance.get(), "8");
    EXPECT_EQ(ctx.limits.meridianClearance, 8);
    setLimits(ctx);
    EXPECT_EQ(ctx.limits.meridianClearance, 12);
}

TEST_F(HorizonTest, UnusableStoredValuesFailTheLoadWithoutHarmingOtherRows) {
    struct Case {
        std::string key, value, context;
        int number;
    };
    for (const Case& c :
         {Case{"alt-100", "abc", "Getting alt registry values for index 100", 13},
          Case{"az-120", "1e9", "Getting az registry values for index 120", 6},
          Case{"index-200", "-40000", "Getting index registry values for index 200", 6},
          Case{"alt-0", "91", "Getting alt-0 registry value.", 6}, Case{"azHighLimit", "x", "Setting limits.", 13}}) {
        SCOPED_TRACE(c.key + "=" + c.value);
        TempDir folder;
        SettingsStore fresh(folder.path());
        Context local(fresh, ctx.seams);
        modal.messages.clear();
        fresh.set("Corvane Vantrel II", "limits", "alt-50", "40");
        fresh.set("Corvane Vantrel II", "limits", "index-50", "2");
        fresh.set("Corvane Vantrel II", "limits", c.key, c.value);
        loadLimitsReporting(local);
        ASSERT_EQ(modal.messages.size(), 1u);
        EXPECT_THAT(modal.messages[0],
                    ::testing::StartsWith(c.context + "\r\nError #: " + std::to_string(c.number) + " - "));
        EXPECT_EQ(local.state.errorContext, c.context);
        if (c.key != "alt-0" && c.key != "azHighLimit") {
            EXPECT_EQ(local.limits.limitPoints[50][HorizonProfile::Altitude], 40);  // read before the failure
            EXPECT_EQ(local.limits.limitPoints[359][HorizonProfile::Marker], 1);
        }
        // Whatever failed, the rows after it were not touched.
        EXPECT_EQ(local.limits.limitPoints[300], (std::array<int, 3>{-1, -1, -1}));
    }
}

TEST_F(HorizonTest, EmptyStoredTextsCountAsDefaults) {
    storeLimit("index-0", "");
    storeLimit("az-359", "");
    storeLimit("alt-5", "");
    loadLimits(ctx);
    EXPECT_EQ(row(0)[HorizonProfile::Marker], 0);
    EXPECT_EQ(row(359)[HorizonProfile::Azimuth], 359);
    EXPECT_EQ(row(5)[HorizonProfile::Altitude], -1);
}

// The one bounds test of the run and of Go to point, across the roundings
// that decide it: a control point of 45 degrees at azimuth 180, azimuth
// limits 10.5 and 300.5 (used as 10 and 300).
TEST_F(HorizonTest, BoundsVerdictRoundsThePositionAndTheLimits) {
    storePoint(180, 2, 45);
    loadAndSet();
    ctx.limits.azLowLimit = 10.5;
    ctx.limits.azHighLimit = 300.5;
    const struct {
        double azimuth, altitude;
        int altitudeLimit;
        bool belowHorizon, belowRange, beyondRange;
    } cases[] = {
        {180, 45, 45, false, false, false},
        {180, 44.5, 45, true, false, false},  // 44.5 rounds to 44
        {180, 44.6, 45, false, false, false},
        {180, 45.4, 45, false, false, false},
        {179.6, 44, 45, true, false, false},  // azimuth 180's row
        {90, 22, 22, false, false, false},    // filled: 22.5 rounds to 22
        {90, 21, 22, true, false, false},
        {9.5, 30, 2, false, false, false},  // 9.5 rounds to 10, the low limit itself
        {9.4, 30, 2, false, true, false},
        {300.4, 30, 15, false, false, false},
        {300.6, 30, 15, false, false, true},
        {359.7, 0, 0, false, false, true},  // row 360: no limit
        {0.4, -5, 0, true, true, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << "az " << c.azimuth << " alt " << c.altitude);
        const BoundsVerdict v = boundsVerdict(ctx.limits, c.azimuth, c.altitude);
        EXPECT_EQ(v.altitudeLimit, c.altitudeLimit);
        EXPECT_EQ(v.belowHorizon, c.belowHorizon);
        EXPECT_EQ(v.belowAzimuthRange, c.belowRange);
        EXPECT_EQ(v.beyondAzimuthRange, c.beyondRange);
        EXPECT_EQ(v.outOfBounds(), c.belowHorizon || c.belowRange || c.beyondRange);
    }
    EXPECT_EQ(boundsVerdict(ctx.limits, 9.4, 30).azLowLimit, 10);
    EXPECT_EQ(boundsVerdict(ctx.limits, 9.4, 30).azHighLimit, 300);
    EXPECT_THROW(boundsVerdict(ctx.limits, 360.6, 30), AutomationError);
    EXPECT_THROW(boundsVerdict(ctx.limits, -0.6, 30), AutomationError);
}

TEST_F(HorizonTest, StartUpLoadsAndSetsTheProfileBeforeTheRunSettings) {
    storePoint(180, 2, 45);
    storeLimit("azLowLimit", "20");
    storeLimit("txtMeridianClearance", "9");
    stored("myMeridianClearance", "12");
    MainWindowCommands logic(ctx);
    logic.startUp();
    EXPECT_TRUE(ctx.limits.limitsSet);
    EXPECT_EQ(ctx.limits.azLowLimit, 20);
    EXPECT_EQ(altitude(90), 22);
    EXPECT_EQ(ctx.limits.meridianClearance, 12);
    // The box ends with the run settings' value; the limits key keeps its own.
    EXPECT_EQ(ctx.settingsDialog.meridianClearance.get(), "12");
    EXPECT_EQ(storedLimit("txtMeridianClearance"), "9");
}

TEST_F(HorizonTest, ExportWritesOneLinePerDegree) {
    storePoint(180, 2, 45);
    loadAndSet();
    std::string text = horizonExportText(ctx.limits);
    EXPECT_THAT(text, ::testing::StartsWith("0,0\r\n1,0\r\n"));
    EXPECT_THAT(text, HasSubstr("\r\n90,22\r\n"));
    EXPECT_THAT(text, HasSubstr("\r\n180,45\r\n"));
    EXPECT_THAT(text, ::testing::EndsWith("\r\n359,0\r\n360,0\r\n"));
    EXPECT_EQ(std::count(text.begin(), text.end(), '\n'), 361);
}

TEST_F(HorizonTest, ExportFromTheMenuAsksForAFileAndSaysWhereItWent) {
    MainWindowCommands logic(ctx);
    logic.startUp();
    modal.fileChoices.push_back(std::nullopt);
    logic.exportHorizon();
    EXPECT_FALSE(std::filesystem::exists(data / "horizon.csv"));

    modal.fileChoices.push_back(data / "horizon.csv");
    logic.exportHorizon();
    EXPECT_EQ(readAll(data / "horizon.csv"), horizonExportText(ctx.limits));
    EXPECT_EQ(ctx.main.messageLine.get(), "Horizon exported to " + data / "horizon.csv" + ".");

    modal.fileChoices.push_back(data / "missing/horizon.csv");
    logic.exportHorizon();
    EXPECT_THAT(modal.messages.back(), ::testing::StartsWith("Could not export the horizon to "));
}

TEST(ExportHorizonCommand, WritesTheStoredProfileOrExitsWith2) {
    TempDir config, out;
    std::ostringstream err;
    EXPECT_EQ(exportHorizonCommand(config.path(), out / "h.csv", err), 0);
    std::string text = readAll(out / "h.csv");
    EXPECT_EQ(std::count(text.begin(), text.end(), '\n'), 361);
    EXPECT_THAT(text, HasSubstr("\r\n360,0\r\n"));
    EXPECT_EQ(text.find(",-"), std::string::npos) << "an altitude other than 0";
    EXPECT_EQ(err.str(), "");

    EXPECT_EQ(exportHorizonCommand(config.path(), out / "no/such/h.csv", err), 2);
    EXPECT_THAT(err.str(), HasSubstr("cannot write"));

    SettingsStore(config.path()).set("Corvane Vantrel II", "limits", "alt-7", "high");
    std::ostringstream err2;
    EXPECT_EQ(exportHorizonCommand(config.path(), out / "h2.csv", err2), 2);
    EXPECT_THAT(err2.str(), HasSubstr("Getting alt registry values for index 7"));
}

}  // namespace
}  // namespace vantrel::test
