#include "app/ModelCommands.h"

#include "app/CommandLine.h"
#include "model/ModelAnalysis.h"
#include "model/ModelExclusions.h"
#include "platform/NumberText.h"
#include "platform/SettingsStore.h"
#include "support/TempDirs.h"

#include <erfa.h>
#include <gmock/gmock.h>
#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <sstream>

namespace vantrel::test {
namespace {

using ::testing::HasSubstr;

// Holds what a command needs: a settings folder, a data folder and two string streams. GoogleTest
// builds a new fixture for each test, so nothing in these members passes from one test to the
// next.
class ModelCommandsTest : public ::testing::Test {
protected:
    // The environment is the process's own and outlives the fixture, so the constructor sets it
    // again for each test. The members are built before this body runs, so data.path() is already
    // valid here although data is declared further down. The upper-case variable is removed so
    // that just the lower-case one names the data folder.
    ModelCommandsTest() {
        setenv("appdata", data.path().c_str(), 1);
        unsetenv("APPDATA");
    }
    // The commands are given the folder and not an open store, so a test can call this again
    // between two commands and the second sees the new settings.
    void settings(const std::string& text) { writeAll(config / "Corvane Vantrel II.ini", text); }
    // Both streams gather text over several calls. A test that compares the start of the output,
    // or expects none, must empty them with str("") before it calls this again.
    int analyse(ModelRequest request) { return analyseCommand(config.path(), request, out, err); }

    TempDir config, data;
    std::ostringstream out, err;
};

// Six older columns only: the site must come from the store. The mount is
// off by IH = 36" on every line.
std::string oldColumns() {
    // The header names no latitude or sidereal time, which is what makes a reader look for the
    // site elsewhere.
    std::string text = "utc,mountRaHours,mountDecDeg,solvedRaHours,solvedDecDeg,image\r\n";
    for (int i = 0; i < 6; ++i) {
        // Right ascensions run from 1 to 6 hours at declination 0, where an hour angle error has
        // its full size on the sky. That is why the tests can expect an RMS of 36.00 before the
        // fit as well as IH 36.00.
        const double ra = 1 + i;
        // Arcseconds become hours by dividing by 15 and then 3600: 36 gives 2.4 seconds of time,
        // or about 0.00067 hours. The image number is one less than the point number, so /i/1.fits
        // belongs to point 2, which other tests rely on.
        text += "2026-12-15T03:45:0" + std::to_string(i) + "," + formatNumber(ra) + ",0," +
                formatNumber(ra - 36.0 / 15 / 3600) + ",0,/i/" + std::to_string(i) + ".fits\r\n";
    }
    return text;
}

// With no backend named, the file is the simulator's. The backend has its own folder under the
// data folder, so changing it changes the default model file as well.
TEST_F(ModelCommandsTest, TheActiveBackendsFileIsTheDefault) {
    settings("");
    EXPECT_EQ(activeModelFile(config.path()), data.path() + "/Vantrel/Simulator/model.csv");
    settings("[Observatory]\nbackend=INDI\n");
    EXPECT_EQ(activeModelFile(config.path()), data.path() + "/Vantrel/INDI/model.csv");
}

TEST_F(ModelCommandsTest, OldColumnsTakeTheSiteFromTheStoreOrTheSimulator) {
    writeAll(data / "model.csv", oldColumns());
    ModelRequest request;
    request.modelFile = data / "model.csv";
    request.terms = "IH";
    // INDI is named but no site is given, so neither the file nor the store can say where the
    // points were taken, and the command must refuse.
    settings("[Observatory]\nbackend=indi\n");
    EXPECT_EQ(analyse(request), 2);
    EXPECT_THAT(err.str(), HasSubstr("set [Observatory] latitude and longitude"));

    // One store gives INDI a site, the other is empty and so falls back on the simulator. A
    // constant hour angle offset comes out the same for both sites, so one expected report serves
    // the two.
    for (const char* store : {"[Observatory]\nbackend=indi\nlatitude=40\nlongitude=10\n", ""}) {
        SCOPED_TRACE(store);
        settings(store);
        out.str("");
        // The refusal above left its reason in err. Without this it would show up in the failure
        // message of a run that did nothing wrong.
        err.str("");
        EXPECT_EQ(analyse(request), 0) << err.str();
        EXPECT_THAT(out.str(), ::testing::StartsWith("IH 36.00 0.00\nSky RMS 36.00 before, 0.00 after\n"));
    }
}

// Refusals must write their reason to standard error and leave standard output empty, so that a
// caller who captures the report never gets half of one.
TEST_F(ModelCommandsTest, RefusalsExitTwoWithAReason) {
    settings("");
    struct Case {
        ModelRequest request;
        const char* reason;
    };
    ModelRequest missing;
    missing.modelFile = data / "none.csv";
    // This copy still names a file that does not exist, as does badTerm below. Both expect the
    // complaint about the option, so the options have to be checked before the file is opened.
    ModelRequest badList = missing;
    badList.exclude = "x";
    ModelRequest badTerm = missing;
    badTerm.terms = "IH,QQ";
    ModelRequest tooFew;
    tooFew.modelFile = data / "model.csv";
    writeAll(data / "model.csv", oldColumns());
    // Six terms for six points: a fit needs at least one point more than it has terms, hence the 7
    // in the expected reason.
    tooFew.terms = "IH,ID,CH,NP,MA,ME";
    const Case cases[] = {
        {missing, "vantrel2: cannot read the model file "},
        {badList, "vantrel2: --exclude takes point numbers from 1 separated by commas, not 'x'\n"},
        {badTerm, "vantrel2: --terms: unknown term 'QQ'\n"},
        {tooFew, "vantrel2: 6 points are too few for 6 terms: at least 7 are needed.\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.reason);
        err.str("");
        out.str("");
        EXPECT_EQ(analyse(c.request), 2);
        // Compared by its start, because the reason for a missing file goes on after the part that
        // is given here.
        EXPECT_THAT(err.str(), ::testing::StartsWith(c.reason));
        EXPECT_EQ(out.str(), "");
    }
}

// The count and the first number arrive as text, so the command itself has to turn away 0, 501 and
// 2.5. The first two lie just outside the range 1 to 500.
TEST_F(ModelCommandsTest, SuggestRefusesWhatItCannotUse) {
    settings("");
    writeAll(data / "model.csv", oldColumns());
    struct Case {
        std::string count, first, model, reason;
    };
    const Case cases[] = {
        {"0", "", data / "model.csv", "vantrel2: --suggest takes a number of points from 1 to 500, not '0'\n"},
        {"501", "", data / "model.csv", "vantrel2: --suggest takes a number of points from 1 to 500, not '501'\n"},
        {"2.5", "", data / "model.csv", "vantrel2: --suggest takes a number of points from 1 to 500, not '2.5'\n"},
        {"5", "0", data / "model.csv", "vantrel2: --first takes a position number from 1, not '0'\n"},
        {"5", "", data / "none.csv", "vantrel2: cannot read the model file "},
        {"5", "", data / "two.csv", "vantrel2: there is no fit to improve: 2 points are too few for a fit"},
    };
    // The image name has 9 characters and the line end 2, so adding 11 keeps the header and two
    // whole point lines. The cases above hold just the path, so it is enough that the file exists
    // before the loop starts.
    writeAll(data / "two.csv", oldColumns().substr(0, oldColumns().find("/i/1.fits") + 11));
    for (const Case& c : cases) {
        SCOPED_TRACE(c.reason);
        ModelRequest request;
        request.count = c.count;
        request.first = c.first;
        request.modelFile = c.model;
        request.exportFile = data / "next.dat";
        err.str("");
        EXPECT_EQ(suggestCommand(config.path(), request, err), 2);
        EXPECT_THAT(err.str(), ::testing::StartsWith(c.reason));
        // The cases share one export path and nothing deletes it in between, so a file written by
        // one refused command would fail the later cases too.
        EXPECT_FALSE(std::filesystem::exists(data / "next.dat"));
    }
}

// Recorded points every 3 degrees over the sky from azimuth 0 to 300, off by
// IH = 60": the suggestions can only go into the gap beyond.
std::string crowdedSky() {
    constexpr double kDeg = 3.14159265358979323846 / 180;
    std::string text = std::string(kModelFileHeader) + "\r\n";
    int second = 0;
    // There are 23 altitudes from 20 to 86 and 101 azimuths from 0 to 300, which makes 2323
    // points.
    for (int alt = 20; alt <= 86; alt += 3)
        for (int az = 0; az <= 300; az += 3) {
            ModelPoint p;
            // Starting at 10 keeps both numbers two digits wide without padding: the minutes run
            // from 10 to 48 and the seconds from 10 to 59.
            p.utc = "2026-12-15T03:" + std::to_string(10 + second / 60) + ":" + std::to_string(10 + second % 50);
            ++second;
            double ha = 0, dec = 0;
            // ERFA works in radians and counts azimuth from north through east. The grid is laid
            // out in azimuth and altitude because the gap is wanted there, and is turned into hour
            // angle and declination for the file.
            eraAe2hd(az * kDeg, alt * kDeg, 51.48 * kDeg, &ha, &dec);
            p.latitudeDeg = 51.48;
            p.lstHours = 6;
            // Right ascension is sidereal time less hour angle. The 48 keeps the sum positive,
            // since fmod gives a negative result for a negative number.
            p.mountRaHours = std::fmod(6 - ha / kDeg / 15 + 48, 24);
            p.mountDecDeg = dec / kDeg;
            // 60 arcseconds are 4 seconds of time, about 0.00111 hours. Adding 24 before fmod
            // brings a value just below 0 back to just below 24.
            p.solvedRaHours = std::fmod(p.mountRaHours - 60.0 / 15 / 3600 + 24, 24);
            p.solvedDecDeg = p.mountDecDeg;
            p.mountAzDeg = az;
            p.mountAltDeg = alt;
            p.imagePath = "/i/" + std::to_string(second) + ".fits";
            text += modelPointLine(p) + "\r\n";
        }
    return text;
}

// Where the program once chose quietly for the user, it now says so.
TEST_F(ModelCommandsTest, EachFallBackThatWasSilentSpeaks) {
    struct Result {
        int status = 0;
        std::string out, err;
    };
    struct Case {
        const char* name;
        std::function<Result()> act;
        int status;
        std::string said;  // in standard error, or in the report with status 0
    };
    const std::string tpoint = data / "bad-latitude.dat";
    writeAll(tpoint,
             "Caption\n:EQUAT\n+51 7x 00 2026 12 15\n"
             "05 30 00.0000 +45 00 00.000 05 29 58.0000 +44 59 50.000 07 15.00000\nEND\n");
    writeAll(data / "old.csv", oldColumns());
    writeAll(data / "crowded.csv", crowdedSky());
    auto analyseFile = [this](std::string store, std::string file) {
        return [this, store, file] {
            settings(store);
            ModelRequest request;
            request.modelFile = file;
            request.terms = "IH";
            Result r;
            r.status = analyseCommand(config.path(), request, out, err);
            r.out = out.str();
            r.err = err.str();
            return r;
        };
    };
    const Case cases[] = {
        {"a latitude line that cannot be read", analyseFile("", tpoint), 2,
         "vantrel2: Line 3 should give the latitude (\"+dd mm ss\", then perhaps the date) but cannot be read: "
         "without it the points cannot be fitted.\n"},
        {"a German mount's six-column file", analyseFile("[Simulator]\nmountType=gem\n", data / "old.csv"), 0,
         "Warning: 6 points were recorded without the side of the pier: on a German mount they are fitted as if "
         "the telescope were west of the pier, so ID, CH and NP may be wrong.\n"},
        {"an empty term list",
         [] {
             const CommandLineResult parsed = parseCommandLine({"--analyse", "--terms", ""});
             return Result{parsed.exitCode, parsed.out, parsed.err};
         },
         2, "vantrel2: --terms needs at least one term name, such as IH,ID,CH\n"},
        {"fewer suggestions than asked",
         [this] {
             settings("");
             ModelRequest request;
             request.count = "500";
             request.modelFile = data / "crowded.csv";
             request.exportFile = data / "next.dat";
             Result r;
             r.status = suggestCommand(config.path(), request, err);
             r.err = err.str();
             return r;
         },
         0,
         "the others would be within 3 degrees of a recorded point or of another pick, or outside the horizon "
         "limits and the point list dialog's altitudes.\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        out.str("");
        err.str("");
        const Result r = c.act();
        EXPECT_EQ(r.status, c.status) << r.err;
        EXPECT_THAT(c.status == 0 && !r.out.empty() ? r.out : r.err, HasSubstr(c.said));
    }
    // The count is told, and it is what was written.
    const std::string list = readAll(data / "next.dat");
    const long lines = std::count(list.begin(), list.end(), '\n');
    EXPECT_GT(lines, 0);
    EXPECT_LT(lines, 500);
    EXPECT_THAT(err.str(), ::testing::StartsWith("vantrel2: only " + std::to_string(lines) + " of the 500 positions"));
    // The same German file from a mount that says its sides has no warning.
    EXPECT_THAT(analyseFile("", data / "old.csv")().out, ::testing::Not(HasSubstr("side of the pier")));
}

// Checks the command's own words and then asks modelInUse, so a command that reports success
// without storing anything would fail here.
TEST_F(ModelCommandsTest, UseModelPutsAFitInUseOrSaysWhyNot) {
    writeAll(data / "old.csv", oldColumns());
    struct Case {
        const char* name;
        std::string store, modelFile;
        int status;
        std::string said;  // the last line on standard output, or the reason on standard error
    };
    // The syncing store gives no site either, yet the reason expected is the sync, so that check
    // has to come before the one for the site.
    const Case cases[] = {
        {"a fit", "", data / "old.csv", 0, "Model in use: 2 terms, RMS 0.0\u2033\n"},
        {"over INDI, recording", "[Observatory]\nbackend=indi\nlatitude=40\nlongitude=10\n", data / "old.csv", 0,
         "Model in use: 2 terms, RMS 0.0\u2033\n"},
        {"over INDI, syncing", "[Observatory]\nbackend=indi\n[INDI]\nautoMap=sync\n", data / "old.csv", 2,
         "vantrel2: The INDI mount is synced at every point ([INDI] autoMap=sync), so it points with its own model; "
         "a model of ours would correct its slews a second time. Set autoMap=record to point with ours.\n"},
        {"no such file", "", data / "none.csv", 2, "vantrel2: cannot read the model file "},
        {"off", "", "off", 0, "No pointing model in use.\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        settings(c.store);
        out.str("");
        err.str("");
        ModelRequest request;
        request.modelFile = c.modelFile;
        EXPECT_EQ(useModelCommand(config.path(), request, out, err), c.status) << err.str();
        if (c.status == 0)
            EXPECT_THAT(out.str(), ::testing::EndsWith(c.said));
        else
            EXPECT_THAT(err.str(), ::testing::StartsWith(c.said));
        std::string problem;
        // A new SettingsStore is opened on the folder, so the answer comes from what was saved and
        // not from anything the command still holds.
        const bool inUse = modelInUse(SettingsStore(config.path()), problem).has_value();
        // "off" succeeds as well, but must leave no model in use, so the status alone does not
        // decide what is expected.
        EXPECT_EQ(inUse, c.status == 0 && c.modelFile != "off");
        if (inUse) {
            // Six points: the first two base terms, as --analyse chooses them.
            EXPECT_THAT(out.str(), ::testing::StartsWith("IH 36.00 0.00\nID 0.00 0.00\n"));
            // Switched off again so that a refused case later in the table cannot find the model
            // of an earlier one and seem to have put it in use.
            ModelRequest off;
            off.modelFile = "off";
            EXPECT_EQ(useModelCommand(config.path(), off, out, err), 0);
        }
    }
}

TEST_F(ModelCommandsTest, SuggestedPointsAreAPointListNumberedOn) {
    settings("");
    writeAll(data / "model.csv", oldColumns());
    ModelRequest request;
    request.count = "3";
    request.modelFile = data / "model.csv";
    request.exportFile = data / "next.dat";
    // The list is read straight afterwards, so a failure has to end the test here.
    ASSERT_EQ(suggestCommand(config.path(), request, err), 0) << err.str();
    // The six recorded points take numbers 1 to 6, so the three new ones go on from 7.
    EXPECT_THAT(readAll(data / "next.dat"),
                ::testing::MatchesRegex("Map # +7 +[0-9.]+ +[0-9.]+\r\nMap # +8 .*\r\nMap # +9 .*\r\n"));
    // A first number given by the user replaces the one worked out from the file. The list
    // starting with 40 also shows that the second run replaced the first list and did not add to
    // it.
    request.first = "40";
    ASSERT_EQ(suggestCommand(config.path(), request, err), 0) << err.str();
    EXPECT_THAT(readAll(data / "next.dat"), ::testing::StartsWith("Map #  40 "));
}

TEST_F(ModelCommandsTest, PointsLeftOutBesideTheModelFileAreLeftOutOfTheReport) {
    settings("");
    const std::string file = data / "model.csv";
    std::string text = oldColumns();
    writeAll(file, text);
    // The points are passed along with the numbers 2 and 5, so that the entries can be stored by
    // time and image.
    model::writeExclusions(file, model::readModelText(text), {2, 5});
    ModelRequest request;
    request.modelFile = file;
    request.terms = "IH";
    // Added to the stored ones and not put in their place: 2 and 5 from the file and 3 from here
    // leave 3 of the 6 points.
    request.exclude = "3";
    EXPECT_EQ(analyse(request), 0) << err.str();
    EXPECT_THAT(out.str(), HasSubstr("\nPoints 3 fitted, excluded 2, 3, 5\n"));

    // A model begun afresh does not inherit them: they name points by time and image.
    text.replace(text.find("/i/1.fits"), 9, "/i/X.fits");
    // The renamed image belonged to point 2, whose entry now matches nothing, while point 5 is
    // unchanged. That leaves 5 points fitted and 5 as the one excluded.
    writeAll(file, text);
    out.str("");
    request.exclude = "";
    EXPECT_EQ(analyse(request), 0) << err.str();
    EXPECT_THAT(out.str(), HasSubstr("\nPoints 5 fitted, excluded 5\n"));

    // Saving an empty set removes the file, so no empty exclusion file stays beside the model.
    model::writeExclusions(file, model::readModelText(text), {});
    EXPECT_FALSE(std::filesystem::exists(model::exclusionsPath(file)));
}

TEST_F(ModelCommandsTest, TheTpointExportReadBackGivesTheSameFit) {
    settings("");
    // A German mount's points on both sides, from the model's own terms.
    std::string text = std::string(kModelFileHeader) + "\r\n";
    for (int i = 0; i < 24; ++i) {
        ModelPoint p;
        p.utc = "2026-12-15T03:45:00";
        p.latitudeDeg = 51.48;
        p.lstHours = 6 + 0.01 * i;
        p.mountRaHours = std::fmod(1 + 0.45 * i, 24);
        p.mountDecDeg = -15 + 8 * (i % 12);
        p.pierSide = p.lstHours - p.mountRaHours >= 0 ? "east" : "west";
        p.solvedRaHours = p.mountRaHours - (40 + 3 * (i % 5)) / 54000.0;
        p.solvedDecDeg = p.mountDecDeg + (i % 2 ? -60 : -75) / 3600.0;
        p.imagePath = "/i/" + std::to_string(i) + ".fits";
        text += modelPointLine(p) + "\r\n";
    }
    writeAll(data / "model.csv", text);
    ModelRequest exportRequest;
    exportRequest.modelFile = data / "model.csv";
    exportRequest.exportFile = data / "model.dat";
    ASSERT_EQ(exportTpointCommand(config.path(), exportRequest, err), 0) << err.str();
    EXPECT_THAT(readAll(data / "model.dat"),
                ::testing::StartsWith("Vantrel II 2.2.0: model.csv\n:EQUAT\n:NODA\n+51 28 48 2026 12 15\n"));

    std::string fromCsv, fromTpoint;
    for (const std::string& file : {data / "model.csv", data / "model.dat"}) {
        ModelRequest request;
        request.modelFile = file;
        request.json = true;
        out.str("");
        ASSERT_EQ(analyse(request), 0) << err.str();
        (file == data / "model.csv" ? fromCsv : fromTpoint) = out.str();
    }
    EXPECT_THAT(fromCsv, HasSubstr("\"name\":\"ID\""));
    EXPECT_EQ(fromTpoint, fromCsv);
}

}  // namespace
}  // namespace vantrel::test
