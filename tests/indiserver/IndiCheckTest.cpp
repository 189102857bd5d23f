// The pointing check on INDI's simulators through the program's own INDI
// backend: it measures where each frame lands without recording a point or
// syncing the mount, even where AutoMap would sync.
#include "app/ModelCommands.h"
#include "indiserver/IndiRunFixture.h"
#include "model/ModelInUse.h"
#include "model/PointingCheck.h"
#include "support/ModelFiles.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <erfa.h>
#include <erfam.h>
#include <cstdio>
#include <ctime>
#include <sstream>

namespace vantrel::test {
namespace {

double arcminApart(double raHoursA, double decA, double raHoursB, double decB) {
    return eraSeps(raHoursA * 15 * ERFA_DD2R, decA * ERFA_DD2R, raHoursB * 15 * ERFA_DD2R, decB * ERFA_DD2R) *
           ERFA_DR2D * 60;
}

// "yyyy-mm-ddThh:mm:ss" as a moment.
UtcTime utcMoment(const std::string& text) {
    std::tm t{};
    if (std::sscanf(text.c_str(), "%d-%d-%dT%d:%d:%d", &t.tm_year, &t.tm_mon, &t.tm_mday, &t.tm_hour, &t.tm_min,
                    &t.tm_sec) != 6)
        return {};
    t.tm_year -= 1900;
    t.tm_mon -= 1;
    return std::chrono::system_clock::from_time_t(timegm(&t));
}

class IndiCheckTest : public IndiRunFixture {};

// The CCD simulator's off-axis offset puts every frame 30' north of where the
// mount points, so each check point is 1800" off, and a sync would show: the
// mount would then report the solved centre, not where it was sent. A model
// of ours kept in use is refused under sync, so nothing corrects the slews
// and there is no verdict against it.
TEST_F(IndiCheckTest, UnderSyncEachFrameIsMeasuredWithoutRecordingOrSyncing) {
    constexpr int kPositions = 4;
    store.set(kApp, "INDI", "autoMap", "sync");
    ASSERT_TRUE(server.setProperty("CCD Simulator.SIMULATOR_SETTINGS.SIM_OAGOFFSET=30").ok());
    ASSERT_TRUE(server.waitForProperty("CCD Simulator.SIMULATOR_SETTINGS.SIM_OAGOFFSET", "30"));
    const double longitude =
        toNumber(server.getProperty("Telescope Simulator.GEOGRAPHIC_COORD.LONG").value_or("")).value_or(-999);
    ASSERT_NE(longitude, -999);

    const std::string folder = data.path() + "/Vantrel/INDI";
    std::filesystem::create_directories(folder);
    const std::string modelFile = folder + "/model.csv";
    MadeUpModel made;
    made.latitude = 50;
    const std::string modelText = madeUpModelFile(made);
    writeAll(modelFile, modelText);
    model::ModelInUse kept;
    kept.terms = {{model::Term::IH, 1800, 1}, {model::Term::ID, -900, 1}};
    kept.rmsAfter = 3;
    kept.latitudeDeg = 50;
    kept.longitudeDeg = longitude;
    kept.germanMount = true;
    kept.since = "2026-12-16T17:00:00";
    kept.modelFile = modelFile;
    model::writeModelInUse(folder, kept);
    installPointingModel(ctx);

    // A small patch of the east sky, well solved by the index, keeps the
    // slews short and the mount on one side of the pier.
    store.set(kApp, "resume", "txtLowALT", "50");
    store.set(kApp, "resume", "txtHighALT", "62");
    ctx.limits.azLowLimit = 100;
    ctx.limits.azHighLimit = 140;

    const auto started = std::chrono::steady_clock::now();
    const CheckResult result = checkPointing(ctx, kPositions);
    const std::string status = ctx.main.statusPane.text();
    std::printf("check took %.0f s\n%s",
                std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count(), status.c_str());

    // Every position visited; at most one frame the solver could not solve.
    auto checkLine = [&status](int i) -> std::string {
        const std::size_t at = status.find("Check " + std::to_string(i) + " of " + std::to_string(kPositions) + ": ");
        return at == std::string::npos ? "" : status.substr(at, status.find('\r', at) - at);
    };
    int visited = 0, notMeasured = 0;
    for (int i = 1; i <= kPositions; ++i) {
        visited += !checkLine(i).empty();
        notMeasured += checkLine(i).find("not measured") != std::string::npos;
    }
    EXPECT_EQ(visited, kPositions) << status;
    ASSERT_GE(result.points.size(), static_cast<std::size_t>(kPositions - 1)) << status << ctx.main.errorsPane.text();
    EXPECT_EQ(result.points.size(), static_cast<std::size_t>(kPositions - notMeasured));
    EXPECT_EQ(result.verdict, CheckVerdict::NoModelInUse) << result.summary;
    EXPECT_THAT(result.summary, ::testing::EndsWith("\nNo pointing model in use."));

    // The file: the header, then one line a measured point, as the result has them.
    ASSERT_EQ(result.file.rfind(folder + "/pointing-check-", 0), 0u) << result.file;
    std::istringstream in(readAll(result.file));
    std::string line;
    std::getline(in, line);
    EXPECT_EQ(line, "utc,targetRaHours,targetDecDeg,solvedRaHours,solvedDecDeg,errorArcsec,azDeg,altDeg,image\r");
    std::vector<std::vector<std::string>> rows;
    while (std::getline(in, line)) {
        ASSERT_FALSE(line.empty()) << "no empty line";
        ASSERT_EQ(line.back(), '\r');
        std::istringstream cells(line.substr(0, line.size() - 1));
        std::vector<std::string> fields;
        for (std::string cell; std::getline(cells, cell, ',');) fields.push_back(cell);
        rows.push_back(fields);
    }
    ASSERT_EQ(rows.size(), result.points.size());
    const Site site{50, longitude};
    for (std::size_t i = 0; i < rows.size(); ++i) {
        const std::vector<std::string>& row = rows[i];
        SCOPED_TRACE("point " + std::to_string(i + 1));
        ASSERT_EQ(row.size(), 9u);
        EXPECT_EQ(row[0], result.points[i].utc);
        const double targetRa = *toNumber(row[1]), targetDec = *toNumber(row[2]);
        const double solvedRa = *toNumber(row[3]), solvedDec = *toNumber(row[4]);
        const double error = *toNumber(row[5]), az = *toNumber(row[6]), alt = *toNumber(row[7]);
        std::printf("point %zu: az %g alt %g, target %.5f h %.4f deg, solved %.5f h %.4f deg, %.1f\" off\n", i + 1, az,
                    alt, targetRa, targetDec, solvedRa, solvedDec, error);
        EXPECT_NEAR(error, 1800, 60);
        EXPECT_NEAR(arcminApart(targetRa, targetDec, solvedRa, solvedDec) * 60, error, 0.5);
        EXPECT_NEAR((solvedDec - targetDec) * 60, 30, 1) << "north";
        EXPECT_NEAR(error, result.points[i].errorArcsec, 0.01);
        // The target is the position the check chose, as the mount stood for the frame.
        EXPECT_TRUE(az >= 100 && az <= 140 && alt >= 50 && alt <= 62) << az << " " << alt;
        const AzAlt aimed = jnowToAzAlt({targetRa * 15, targetDec}, site, utcMoment(row[0]));
        EXPECT_LT(
            eraSeps(aimed.azDeg * ERFA_DD2R, aimed.altDeg * ERFA_DD2R, az * ERFA_DD2R, alt * ERFA_DD2R) * ERFA_DR2D,
            0.1)
            << "aimed at az " << aimed.azDeg << " alt " << aimed.altDeg;
        EXPECT_EQ(row[8].rfind(imageFolder(), 0), 0u) << row[8];
        EXPECT_TRUE(std::filesystem::exists(row[8])) << row[8];
    }

    // Nothing recorded: the model file is as it was.
    EXPECT_EQ(readAll(modelFile), modelText);

    // Not synced: a sync leaves the last slew's target as it was and moves
    // what the mount reports onto the solved centre.
    const double nowRa = mountNumber("RA"), nowDec = mountNumber("DEC");
    const double sentRa =
        toNumber(server.getProperty("Telescope Simulator.TARGET_EOD_COORD.RA").value_or("")).value_or(-999);
    const double sentDec =
        toNumber(server.getProperty("Telescope Simulator.TARGET_EOD_COORD.DEC").value_or("")).value_or(-999);
    EXPECT_LT(arcminApart(nowRa, nowDec, sentRa, sentDec), 1)
        << "now " << nowRa << " h " << nowDec << " deg, sent " << sentRa << " h " << sentDec << " deg";
    // After a measured last frame, the mount still reports that frame's target.
    if (checkLine(kPositions).find("not measured") == std::string::npos) {
        const CheckedPoint& last = result.points.back();
        EXPECT_LT(arcminApart(nowRa, nowDec, last.targetRaHours, last.targetDecDeg), 1);
        EXPECT_NEAR(arcminApart(nowRa, nowDec, last.solvedRaHours, last.solvedDecDeg), 30, 1);
    }
}

}  // namespace
}  // namespace vantrel::test
