#include "points/PointListDialogCommands.h"

#include "app/ModelCommands.h"
#include "config/StoreKeys.h"
#include "platform/Seams.h"
#include "points/PointLine.h"
#include "points/SkyGrid.h"
#include "support/CoreFixture.h"
#include "support/ModelFiles.h"
#include "support/Predicted.h"

#include <gmock/gmock.h>
#include <cmath>
#include <filesystem>
#include <map>
#include <regex>
#include <sstream>

namespace vantrel::test {
namespace {

using ::testing::ElementsAre;
using ::testing::ElementsAreArray;
using ::testing::IsEmpty;

const char* const kDensityNotNumeric = "'Density factor' is not numeric. Cannot create points list.";
const char* const kDensityRange = "'Density factor' is outside the legal range (5-50). Cannot create points list.";
const char* const kRadiusNotNumeric = "'Initial radius (deg.)' is not numeric. Cannot create points list.";
const char* const kRadiusRange = "'Initial radius (deg.)' is outside the legal range (1-3). Cannot create points list.";
const char* const kLowAltNotNumeric = "'Low alt limit' is not numeric. Cannot create points list.";
const char* const kLowAlt16Bits =
    "'Low alt limit' is outside the legal range (-32768-32767). Cannot create points list.";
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

class PointListDialogCommandsTest : public CoreFixture {
protected:
    PointListDialogCommandsTest() { loadPointListFields(ctx); }

    TextField& field(const std::string& name) {
        static const std::map<std::string, TextField PointListFields::*> fields{
            {"density", &PointListFields::density},      {"lowAlt", &PointListFields::lowAltitude},
            {"highAlt", &PointListFields::highAltitude}, {"lowAz", &PointListFields::lowAzimuth},
            {"highAz", &PointListFields::highAzimuth},   {"radius", &PointListFields::clusterRadius}};
        return ctx.pointList.*fields.at(name);
    }
};

TEST_F(PointListDialogCommandsTest, FirstOpeningShowsTheDefaults) {
    const PointListFields& f = ctx.pointList;
    EXPECT_EQ(f.density.get(), "20");
    EXPECT_EQ(f.lowAltitude.get(), "20");
    EXPECT_EQ(f.highAltitude.get(), "85");
    EXPECT_EQ(f.lowAzimuth.get(), "5");
    EXPECT_EQ(f.highAzimuth.get(), "354");
    EXPECT_EQ(f.clusterRadius.get(), "3");
    EXPECT_FALSE(f.startWithCluster.get());
    EXPECT_TRUE(f.eastFirst.get());
    EXPECT_TRUE(f.altitudeFirst.get());
    EXPECT_FALSE(f.saveToFile.enabled.get());
}

TEST_F(PointListDialogCommandsTest, OpeningTakesTheRememberedValuesAsStored) {
    for (auto [key, value] : {std::pair{"density", "30.5"},
                              {"TXTLOWALT", "abc"},
                              {"txtHighAZ", "300"},
                              {"chkInit", "1"},
                              {"chkEastFirst", "0"},
                              {"chkALTFirst", "2"}})
        store.set(kApplication, "resume", key, value);
    loadPointListFields(ctx);
    EXPECT_EQ(ctx.pointList.density.get(), "30.5");
    EXPECT_EQ(ctx.pointList.lowAltitude.get(), "abc");
    EXPECT_EQ(ctx.pointList.highAzimuth.get(), "300");
    EXPECT_TRUE(ctx.pointList.startWithCluster.get());
    EXPECT_FALSE(ctx.pointList.eastFirst.get());
    EXPECT_TRUE(ctx.pointList.altitudeFirst.get());  // "2" is no box value: the default
}

struct ValidationCase {
    const char* name;
    std::map<std::string, std::string> edits;  // on top of the first-load defaults
    bool init;
    std::vector<std::string> messages;  // none: accepted
};

TEST_F(PointListDialogCommandsTest, ValidateInputsRefusesEachBadFieldInOrder) {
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
        {"empty density, others go on",
         {{"density", ""}, {"highAz", "400"}},
         false,
         {kDensityNotNumeric, kHighAzLarge}},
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
         {{"density", "40000"},
          {"radius", "40000"},
          {"lowAlt", "40000"},
          {"highAlt", "40000"},
          {"lowAz", "40000"},
          {"highAz", "40000"}},
         true,
         {kDensityRange, kRadiusRange, kLowAlt16Bits, kHighAltLarge, kLowAz16Bits, kHighAzLarge}},
        {"beyond 16 bits, low side",
         {{"density", "-40000"},
          {"radius", "-40000"},
          {"lowAlt", "-40000"},
          {"highAlt", "-40000"},
          {"lowAz", "-40000"},
          {"highAz", "-40000"}},
         true,
         {kDensityRange, kRadiusRange, kLowAlt16Bits, kHighAltLow, kLowAzSmall, kHighAz16Bits}},
        {"low alt 32767.4 fits", {{"lowAlt", "32767.4"}}, false, {}},
        {"low alt 32767.5 rounds past 16 bits", {{"lowAlt", "32767.5"}}, false, {kLowAlt16Bits}},
        {"low alt -32768 fits", {{"lowAlt", "-32768"}}, false, {}},
    };
    for (const ValidationCase& c : cases) {
        SCOPED_TRACE(c.name);
        loadPointListFields(ctx);
        ctx.pointList.startWithCluster.set(c.init);
        for (const auto& [name, text] : c.edits) field(name).set(text);
        modal.messages.clear();
        EXPECT_EQ(validateInputs(ctx), c.messages.empty() ? 1 : -1);
        EXPECT_THAT(modal.messages, ElementsAreArray(c.messages));
    }
}

TEST_F(PointListDialogCommandsTest, GenerationTakesTheWholeNumberValues) {
    field("density").set("4.6");
    field("highAlt").set("85.4");
    ASSERT_EQ(validateInputs(ctx), 1);
    ASSERT_EQ(generateFromFields(ctx), kListMade);
    EXPECT_EQ(ctx.main.messageLine.get(), "Using list; 14 points.");  // density 5: seven columns of two
    EXPECT_THAT(modal.messages, IsEmpty());
}

TEST_F(PointListDialogCommandsTest, ClusterUsesTheRadiusAsTyped) {
    ctx.pointList.startWithCluster.set(true);
    field("radius").set("0.6");
    ASSERT_EQ(validateInputs(ctx), 1);
    ASSERT_EQ(generateFromFields(ctx), kListMade);
    EXPECT_EQ(ctx.points[1].line, "Map #  1                5.6000000       19.4000000");
}

TEST_F(PointListDialogCommandsTest, AltFirstOffMakesTheRowGrid) {
    ctx.pointList.altitudeFirst.set(false);
    ASSERT_EQ(generateFromFields(ctx), kListMade);
    EXPECT_EQ(ctx.main.messageLine.get(), "Using list; 194 points.");
}

// Make List, Save to file and Done as the dialog's buttons run them.
class MakeListTest : public PointListDialogCommandsTest {
protected:
    MakeListTest() {
        ctx.settings.unmappedFolder = data.path() + "/";
        pointListOpened(ctx);
    }
    std::string remembered(const char* key) { return store.get(kApplication, "resume", key, "<absent>"); }
    bool doneEnabled() const { return ctx.pointList.done.enabled.get(); }
    bool saveEnabled() const { return ctx.pointList.saveToFile.enabled.get(); }
    int viewLines() const {
        const std::string& text = ctx.pointList.listView.text();
        int n = 0;
        for (std::size_t at = text.find("\r\n"); at != std::string::npos; at = text.find("\r\n", at + 2)) ++n;
        return n;
    }
};

TEST_F(MakeListTest, FirstOpeningMakesThe174PointListAndRemembersTheValues) {
    EXPECT_TRUE(doneEnabled());
    EXPECT_FALSE(saveEnabled());
    field("density").set("20.0");
    makeListClicked(ctx);
    EXPECT_THAT(modal.messages, IsEmpty());
    EXPECT_EQ(viewLines(), 174);
    EXPECT_EQ(ctx.main.messageLine.get(), "Using list; 174 points.");
    EXPECT_TRUE(ctx.main.go.enabled.get());
    EXPECT_TRUE(ctx.main.stop.enabled.get());
    EXPECT_TRUE(ctx.main.goToPoint.enabled.get());
    EXPECT_TRUE(doneEnabled());
    EXPECT_TRUE(saveEnabled());
    for (auto [key, value] : {std::pair{"density", "20.0"},
                              {"txtLowALT", "20"},
                              {"txtHighALT", "85"},
                              {"txtLowAZ", "5"},
                              {"txtHighAZ", "354"},
                              {"txtInitRadius", "3"},
                              {"chkInit", "0"},
                              {"chkEastFirst", "1"},
                              {"chkALTFirst", "1"}})
        EXPECT_EQ(remembered(key), value) << key;
}

TEST_F(MakeListTest, RefusedValuesChangeNothing) {
    field("density").set("25");
    field("highAlt").set("89");
    makeListClicked(ctx);
    EXPECT_THAT(modal.messages, ElementsAre(kHighAltLarge));
    EXPECT_EQ(remembered("density"), "<absent>");
    EXPECT_TRUE(doneEnabled());
    EXPECT_FALSE(saveEnabled());
    EXPECT_FALSE(ctx.main.go.enabled.get());
    EXPECT_TRUE(ctx.points[0].line.empty());
}

TEST_F(MakeListTest, FailedGenerationKeepsDoneAndSaveDisabledUntilASuccess) {
    field("lowAlt").set("80");
    field("highAlt").set("50");
    makeListClicked(ctx);
    ASSERT_EQ(modal.messages.size(), 2u);
    EXPECT_THAT(modal.messages[0], ::testing::StartsWith("An error occured while trying to generate mapping points: "));
    EXPECT_EQ(modal.messages[1], kListNotMadeMessage);
    EXPECT_FALSE(doneEnabled());
    EXPECT_FALSE(saveEnabled());
    EXPECT_FALSE(ctx.main.go.enabled.get());
    EXPECT_EQ(remembered("txtLowALT"), "<absent>");

    // A refused press leaves them as they are.
    field("density").set("");
    makeListClicked(ctx);
    EXPECT_FALSE(doneEnabled());

    field("density").set("20");
    field("lowAlt").set("20");
    makeListClicked(ctx);
    EXPECT_TRUE(doneEnabled());
    EXPECT_TRUE(saveEnabled());
    EXPECT_EQ(remembered("txtLowALT"), "20");
}

TEST_F(MakeListTest, ReopeningStartsAfresh) {
    field("lowAlt").set("80");
    field("highAlt").set("50");
    makeListClicked(ctx);
    ctx.pointList.listView.append("left over\r\n");
    pointListOpened(ctx);
    EXPECT_TRUE(doneEnabled());
    EXPECT_FALSE(saveEnabled());
    EXPECT_EQ(ctx.pointList.lowAltitude.get(), "20");
    EXPECT_EQ(ctx.pointList.listView.text(), "");
}

// While the list is made, window events run: a second Make List press is
// ignored, and nothing can start a run on the half-made list.
TEST_F(MakeListTest, PressesDuringGenerationAreIgnoredAndRunCommandsDisabled) {
    ctx.main.go.enabled.set(true);  // a list was active before
    int pressesDuring = 0;
    bool commandsLive = false, doneLive = false;
    events.onEvents = [&] {
        if (pressesDuring++ == 0) makeListClicked(ctx);
        MainWindowFields& w = ctx.main;
        commandsLive = commandsLive || w.go.enabled.get() || w.mapCurrent.enabled.get() || w.goToPoint.enabled.get() ||
                       w.file_input.enabled.get() || w.tools_points.enabled.get() || w.tools_limits.enabled.get();
        doneLive = doneLive || doneEnabled() || saveEnabled();
    };
    makeListClicked(ctx);
    EXPECT_GT(pressesDuring, 1);
    EXPECT_FALSE(commandsLive);
    EXPECT_FALSE(doneLive);
    EXPECT_EQ(viewLines(), 174);
    EXPECT_THAT(modal.messages, IsEmpty());
    EXPECT_TRUE(ctx.main.go.enabled.get());
    EXPECT_TRUE(ctx.main.tools_points.enabled.get());
    EXPECT_FALSE(ctx.pointList.generating);
}

TEST_F(MakeListTest, SaveToFileWritesTheListWithoutTheClusterSuffixes) {
    ctx.pointList.startWithCluster.set(true);
    makeListClicked(ctx);
    ASSERT_TRUE(saveEnabled());
    const std::string path = data / "made.dat";
    modal.fileChoices.push_back(path);
    saveListClicked(ctx);

    ASSERT_EQ(modal.fileRequests.size(), 1u);
    const FileDialogRequest& request = modal.fileRequests[0];
    EXPECT_EQ(request.title, "Select output folder for points file");
    EXPECT_EQ(request.initialFolder, data.path() + "/");
    EXPECT_EQ(request.fileName, "VantrelII.dat");
    EXPECT_EQ(request.filter, "Data files (*.dat)|*.dat");
    EXPECT_EQ(ctx.lastFilePath, path);

    std::string expected;
    for (int row = 0; row < 177; ++row) expected += ctx.points[row].line + "\r\n";
    EXPECT_EQ(readAll(path), expected);
    EXPECT_THAT(modal.messages, IsEmpty());
}

TEST_F(MakeListTest, SaveCancelledSaysNothingAndAFailedWriteIsShown) {
    makeListClicked(ctx);
    modal.fileChoices.push_back(std::nullopt);
    saveListClicked(ctx);
    EXPECT_THAT(modal.messages, IsEmpty());

    const std::string path = data / "missing/made.dat";
    modal.fileChoices.push_back(path);
    saveListClicked(ctx);
    ASSERT_EQ(modal.messages.size(), 1u);
    EXPECT_THAT(modal.messages[0], ::testing::StartsWith("An error occured while trying to save " + path +
                                                         ".\r\nExtracting path.\r\n76: "));
}

TEST_F(MakeListTest, DoneClosesTheDialog) {
    pointListDoneClicked(ctx);
    EXPECT_THAT(windows.calls, ElementsAre("close PointList"));
}

// The predicted largest sigma shown once a list is made: the largest figure
// --predict prints for the same list, at the noise it takes by default.
class ListPredictionTest : public MakeListTest {
protected:
    ListPredictionTest() { installPointingModel(ctx); }

    std::string modelFile() { return data / "Vantrel/Simulator/model.csv"; }
    void writeModel(const std::string& path, const MadeUpModel& m) {
        std::filesystem::create_directories(std::filesystem::path(path).parent_path());
        writeAll(path, madeUpModelFile(m));
    }
    // What `vantrel2 --predict` says of the active list.
    Predicted predicted() { return predictLines(config.path(), data / "list.dat", listLines(ctx.points)); }
    // The label's two figures.
    static bool figures(const std::string& text, std::string& largest, double& noise) {
        std::smatch m;
        if (!std::regex_match(text, m,
                              std::regex("Predicted largest sigma: ([0-9]+\\.[0-9]{2})\u2033 \\(noise "
                                         "([0-9]+\\.[0-9]{2})\u2033 an axis\\)")))
            return false;
        largest = m[1];
        noise = std::stod(m[2]);
        return true;
    }
};

TEST_F(ListPredictionTest, TheLargestSigmaIsTheLargestThatPredictPrintsAtItsNoise) {
    struct Case {
        const char* what;
        std::function<void()> setUp;
        double noise;  // arc seconds an axis
    };
    // The fits' own sky RMS, as --analyse and --use-model print it.
    auto skyRms = [&](const std::string& path) {
        ModelRequest request;
        request.modelFile = path;
        std::ostringstream out, err;
        EXPECT_EQ(analyseCommand(config.path(), request, out, err), 0) << err.str();
        std::smatch m;
        const std::string report = out.str();
        EXPECT_TRUE(std::regex_search(report, m, std::regex("Sky RMS [0-9.]+ before, ([0-9.]+) after"))) << report;
        return m.empty() ? 0.0 : std::stod(m[1]);
    };
    const std::string inUse = data / "in-use.csv";
    double fileRms = 0, inUseRms = 0;
    const Case cases[] = {
        {"no model file", [] {}, 5},
        {"the model file's fit",
         [&] {
             writeModel(modelFile(), {.points = 40, .scatter = 3});
             fileRms = skyRms(modelFile());
         },
         -1},
        {"the model in use, not the file's",
         [&] {
             writeModel(inUse, {.points = 40, .scatter = 9});
             inUseRms = skyRms(inUse);
             ModelRequest request;
             request.modelFile = inUse;
             std::ostringstream out, err;
             ASSERT_EQ(useModelCommand(config.path(), request, out, err), 0) << err.str();
         },
         -2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        c.setUp();
        const double noise = c.noise == -1   ? fileRms / std::sqrt(2.0)
                             : c.noise == -2 ? inUseRms / std::sqrt(2.0)
                                             : c.noise;
        makeListClicked(ctx);
        ASSERT_THAT(modal.messages, IsEmpty());
        std::string largest;
        double shownNoise = 0;
        const std::string text = ctx.pointList.lblPrediction.get();
        ASSERT_TRUE(figures(text, largest, shownNoise)) << text;
        const Predicted printed = predicted();
        ASSERT_EQ(printed.status, 0) << printed.err;
        ASSERT_EQ(printed.sigmas.size(), 6u);
        EXPECT_EQ(largest, printed.largest) << text;
        // The RMS read is rounded to two decimals.
        EXPECT_NEAR(shownNoise, noise, 0.006) << text;
    }
    EXPECT_GT(inUseRms, 2 * fileRms) << "the two noises must differ for the case to tell them apart";
}

TEST_F(ListPredictionTest, WithoutALatitudeItSaysWhyAsPredictDoes) {
    store.set(kApplication, "Observatory", "backend", "indi");
    makeListClicked(ctx);
    ASSERT_THAT(modal.messages, IsEmpty());
    EXPECT_EQ(ctx.pointList.lblPrediction.get(),
              "No sigma can be predicted: the site's latitude is not known ([Observatory] latitude).");
    EXPECT_EQ(predicted().err,
              "vantrel2: the site's latitude is not known: set [Observatory] latitude in the settings file\n");

    store.set(kApplication, "Observatory", "latitude", "-31.3");
    makeListClicked(ctx);
    EXPECT_THAT(ctx.pointList.lblPrediction.get(), ::testing::StartsWith("Predicted largest sigma: "));
}

// Too few positions, a line without coordinates, a list not made, a dialog
// opened again: the reason or nothing, never the last list's figure.
TEST_F(ListPredictionTest, WhatCannotBePredictedIsSaidAndAnOldFigureIsNotLeft) {
    EXPECT_EQ(ctx.modelProbe.predictList({{100, 30}, {200, 40}}).problem,
              "2 positions cannot determine 6 terms: a list needs at least 4.");

    makeListClicked(ctx);
    const std::string made = ctx.pointList.lblPrediction.get();
    EXPECT_THAT(made, ::testing::StartsWith("Predicted largest sigma: "));
    ctx.points[1].line = "Map #  2";
    EXPECT_EQ(listPredictionText(ctx), "No sigma can be predicted: line 2 holds no azimuth and altitude.");
    ctx.points.count = 2;
    ctx.points[1].line = formatPointLine(2, 200, 40);
    EXPECT_EQ(listPredictionText(ctx),
              "No sigma can be predicted: 2 positions cannot determine 6 terms: a list needs "
              "at least 4.");

    pointListOpened(ctx);
    EXPECT_EQ(ctx.pointList.lblPrediction.get(), "");
    makeListClicked(ctx);
    EXPECT_EQ(ctx.pointList.lblPrediction.get(), made);
    field("lowAlt").set("80");
    field("highAlt").set("50");
    makeListClicked(ctx);
    EXPECT_EQ(modal.messages.size(), 2u) << "the generation failed";
    EXPECT_EQ(ctx.pointList.lblPrediction.get(), "");
    modal.messages.clear();
    field("lowAlt").set("20");
    field("highAlt").set("85");

    ctx.modelProbe.predictList = nullptr;
    pointListOpened(ctx);
    makeListClicked(ctx);
    EXPECT_EQ(ctx.pointList.lblPrediction.get(), "") << "nothing predicts";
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
