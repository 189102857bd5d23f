// Whole mapping runs on INDI's simulators through the program's own INDI
// backend: the telescope, CCD and dome simulators under a real indiserver in
// the test's private network, the CCD simulator drawing catalogue stars
// through our gsc, and astrometry.net solving every frame.
#include "app/ModelCommands.h"
#include "indi/CameraImage.h"
#include "indiserver/IndiRunFixture.h"
#include "model/ModelInUse.h"
#include "platform/LocalTime.h"
#include "solve/WcsSolution.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <erfa.h>
#include <erfam.h>
#include <sstream>

namespace vantrel::test {
namespace {

class IndiRunTest : public IndiRunFixture {
protected:
    std::vector<std::vector<std::string>> modelRows() const {
        std::vector<std::vector<std::string>> rows;
        std::istringstream in(readAll(data.path() + "/Vantrel/INDI/model.csv"));
        std::string line;
        std::getline(in, line);  // header
        while (std::getline(in, line)) {
            if (!line.empty() && line.back() == '\r') line.pop_back();
            std::vector<std::string> fields;
            std::istringstream cells(line + ",");  // so that an empty last field counts
            for (std::string cell; std::getline(cells, cell, ',');) fields.push_back(cell);
            rows.push_back(fields);
        }
        return rows;
    }
    // Presses Stop a second into the first exposure; `pressed` tells it did.
    void stopASecondIntoAnExposure(bool& pressed) {
        atEachWait = [this, &pressed] {
            const auto& exposure = session().camera.exposure;
            if (!pressed && exposure && session().seconds() - exposure->startSeconds > 1) {
                pressed = true;
                logic.stopClicked();
            }
        };
    }
};

double arcminApart(double raHoursA, double decA, double raHoursB, double decB) {
    return eraSeps(raHoursA * 15 * ERFA_DD2R, decA * ERFA_DD2R, raHoursB * 15 * ERFA_DD2R, decB * ERFA_DD2R) *
           ERFA_DR2D * 60;
}

TEST_F(IndiRunTest, FourPointsSlewedExposedSavedSolvedAndSynced) {
    store.set(kApp, "INDI", "autoMap", "sync");
    points({{100, 55}, {160, 40}, {220, 60}, {300, 45}});
    // As on a real night, a frame the solver cannot solve (about 20 index
    // stars in these fields) is taken again in a second pass.
    ctx.settingsDialog.passes.set("2");
    ASSERT_EQ(goClicked(ctx), RunOutcome::Completed) << ctx.main.errorsPane.text() << server.logText();
    EXPECT_EQ(ctx.state.mappedCount, 4) << ctx.main.statusPane.text();
    const std::string separator = "-----------------------------------\r\n";
    const std::string errors = ctx.main.errorsPane.text();
    std::size_t retried = 0;
    for (std::size_t at = 0; at < errors.size(); at = errors.find(separator, at) + separator.size(), ++retried) {
        ASSERT_EQ(errors.compare(at, 35, "Could not insert WCS for Position #"), 0) << errors;
        ASSERT_NE(errors.find(separator, at), std::string::npos);
    }
    EXPECT_LE(retried, 1u) << errors;

    // Every image saved under the next name; each point's solved one in the model.
    const std::vector<std::string> saved = images();
    ASSERT_EQ(saved.size(), 4 + retried);
    for (std::size_t i = 0; i < saved.size(); ++i) {
        char name[32];
        std::snprintf(name, sizeof name, "MAP.%08zu.FIT", i + 1);
        EXPECT_EQ(saved[i], name);
    }
    const auto rows = modelRows();
    ASSERT_EQ(rows.size(), 4u);
    for (std::size_t i = 0; i < rows.size(); ++i) {
        SCOPED_TRACE(rows[i].back());
        ASSERT_EQ(rows[i].size(), 13u);
        EXPECT_EQ(rows[i][12], "1");
        if (i > 0) {
            EXPECT_GT(rows[i][5], rows[i - 1][5]);
        }
        EXPECT_EQ(rows[i][5].rfind(imageFolder() + "MAP.", 0), 0u);
        // Solved: the solution is in the image, and it is where the mount said it pointed.
        const WcsSolution wcs = readWcs(rows[i][5]);
        EXPECT_NEAR(wcs.scale(), 5.36, 0.05);
        const double mountRa = *toNumber(rows[i][1]), mountDec = *toNumber(rows[i][2]);
        const double solvedRa = *toNumber(rows[i][3]), solvedDec = *toNumber(rows[i][4]);
        EXPECT_LT(arcminApart(mountRa, mountDec, solvedRa, solvedDec), 1);
        std::printf("point %zu: mount %.5f h %.4f deg, solved %.5f h %.4f deg, %.2f' apart\n", i + 1, mountRa, mountDec,
                    solvedRa, solvedDec, arcminApart(mountRa, mountDec, solvedRa, solvedDec));
        // The site the mount was given, and a sidereal time and Az/Alt that
        // turn the recorded RA/Dec into each other there.
        EXPECT_EQ(rows[i][6], "50");
        const double lstHours = *toNumber(rows[i][8]);
        double az = 0, alt = 0;
        eraHd2ae((lstHours - mountRa) * 15 * ERFA_DD2R, mountDec * ERFA_DD2R, 50 * ERFA_DD2R, &az, &alt);
        EXPECT_NEAR(*toNumber(rows[i][10]), az * ERFA_DR2D, 1e-6);
        EXPECT_NEAR(*toNumber(rows[i][11]), alt * ERFA_DR2D, 1e-6);
        // INDI's simulator is a German mount: west of the meridian the
        // telescope is east of the pier.
        const double haHours = std::remainder(lstHours - mountRa, 24.0);
        EXPECT_EQ(rows[i][9], haHours >= 0 ? "east" : "west") << haHours;
    }
    // Synced: the mount now reports the last solution.
    EXPECT_LT(arcminApart(mountNumber("RA"), mountNumber("DEC"), *toNumber(rows[3][3]), *toNumber(rows[3][4])), 1);
}

// What AutoMap does with a solved point: record (also when the store says
// nothing) leaves the mount alone, sync syncs it. The CCD simulator's
// off-axis offset puts every image 30' north of where the mount points, so
// a sync shows: the mount then reports the solved centre. Either way each
// point is as of its exposure's middle.
struct AutoMapCase {
    const char* name;
    const char* autoMap;  // nullptr: not in the store
    bool synced;
};

void PrintTo(const AutoMapCase& c, std::ostream* out) { *out << c.name; }

class IndiAutoMapRunTest : public IndiRunTest, public ::testing::WithParamInterface<AutoMapCase> {};

TEST_P(IndiAutoMapRunTest, RecordKeepsTheMountAsItIsAndSyncSyncsIt) {
    const AutoMapCase& c = GetParam();
    if (c.autoMap) store.set(kApp, "INDI", "autoMap", c.autoMap);
    ASSERT_TRUE(server.setProperty("CCD Simulator.SIMULATOR_SETTINGS.SIM_OAGOFFSET=30").ok());
    ASSERT_TRUE(server.waitForProperty("CCD Simulator.SIMULATOR_SETTINGS.SIM_OAGOFFSET", "30"));
    points({{100, 55}, {220, 60}});
    ctx.settingsDialog.passes.set("2");  // a frame that does not solve is taken again
    ASSERT_EQ(goClicked(ctx), RunOutcome::Completed) << ctx.main.errorsPane.text() << server.logText();
    EXPECT_EQ(ctx.state.mappedCount, 2) << ctx.main.statusPane.text();
    const auto rows = modelRows();
    ASSERT_EQ(rows.size(), 2u);
    for (const auto& row : rows) {
        SCOPED_TRACE(row[5]);
        ASSERT_EQ(row.size(), 13u);
        EXPECT_EQ(row[12], c.synced ? "1" : "");
        // The offset as the camera saw it, synced or not.
        const double mountRa = *toNumber(row[1]), mountDec = *toNumber(row[2]);
        const double solvedRa = *toNumber(row[3]), solvedDec = *toNumber(row[4]);
        EXPECT_NEAR(arcminApart(mountRa, mountDec, solvedRa, solvedDec), 30, 1);
        EXPECT_NEAR((solvedDec - mountDec) * 60, 30, 1);
        // The point's time is the middle of its 2 s exposure, which began
        // when the driver's DATE-OBS says.
        const std::optional<UtcTime> start = readObservationStart(row[5]);
        ASSERT_TRUE(start.has_value());
        const UtcTime middle = *start + std::chrono::seconds(1);
        EXPECT_EQ(row[0], utcText(middle));
        const Site site{*toNumber(row[6]), *toNumber(row[7])};
        EXPECT_NEAR(*toNumber(row[8]), localApparentSiderealDeg(site, middle) / 15, 1e-7);
    }
    const std::vector<std::string>& last = rows.back();
    const double nowRa = mountNumber("RA"), nowDec = mountNumber("DEC");
    if (c.synced) {
        EXPECT_LT(arcminApart(nowRa, nowDec, *toNumber(last[3]), *toNumber(last[4])), 1);
    } else {
        EXPECT_LT(arcminApart(nowRa, nowDec, *toNumber(last[1]), *toNumber(last[2])), 1);
    }
}

INSTANTIATE_TEST_SUITE_P(Modes, IndiAutoMapRunTest,
                         ::testing::Values(AutoMapCase{"Absent", nullptr, false},
                                           AutoMapCase{"Record", "record", false}, AutoMapCase{"Sync", "sync", true}),
                         [](const ::testing::TestParamInfo<AutoMapCase>& info) { return info.param.name; });

// The solve while slewing to the next point: each image is solved while the
// mount already moves on, and its model point still holds the mount where
// the image was taken (the CCD simulator's 30' offset north of it). With
// autoMap=sync the run says once that it does without, and does.
struct OverlapCase {
    const char* name;
    const char* autoMap;
    bool overlapped;
};

void PrintTo(const OverlapCase& c, std::ostream* out) { *out << c.name; }

class IndiOverlapRunTest : public IndiRunTest, public ::testing::WithParamInterface<OverlapCase> {};

TEST_P(IndiOverlapRunTest, ModelPointsHoldTheMountAsTheImageWasTaken) {
    const OverlapCase& c = GetParam();
    store.set(kApp, "INDI", "autoMap", c.autoMap);
    store.set(kApp, "Run", "overlap", "1");
    ASSERT_TRUE(server.setProperty("CCD Simulator.SIMULATOR_SETTINGS.SIM_OAGOFFSET=30").ok());
    ASSERT_TRUE(server.waitForProperty("CCD Simulator.SIMULATOR_SETTINGS.SIM_OAGOFFSET", "30"));
    points({{100, 55}, {220, 60}, {160, 40}});
    ctx.settingsDialog.passes.set("2");  // a frame that does not solve is taken again
    bool slewBehindSolve = false;
    atEachWait = [&] {
        if (ctx.state.errorContext == " while inserting WCS." && session().mount.move) slewBehindSolve = true;
    };
    ASSERT_EQ(goClicked(ctx), RunOutcome::Completed) << ctx.main.errorsPane.text() << server.logText();
    EXPECT_EQ(ctx.state.mappedCount, 3) << ctx.main.statusPane.text();
    EXPECT_EQ(slewBehindSolve, c.overlapped);
    const std::string status = ctx.main.statusPane.text();
    const std::string refusal = "Solve while slewing is off for this run";
    EXPECT_EQ(status.find(refusal) != std::string::npos, !c.overlapped) << status;
    EXPECT_EQ(status.find(refusal), status.rfind(refusal)) << "said once";
    const auto rows = modelRows();
    ASSERT_EQ(rows.size(), 3u);
    for (const auto& row : rows) {
        SCOPED_TRACE(row[5]);
        ASSERT_EQ(row.size(), 13u);
        const double mountRa = *toNumber(row[1]), mountDec = *toNumber(row[2]);
        const double solvedRa = *toNumber(row[3]), solvedDec = *toNumber(row[4]);
        EXPECT_NEAR((solvedDec - mountDec) * 60, 30, 1);
        EXPECT_NEAR(arcminApart(mountRa, mountDec, solvedRa, solvedDec), 30, 1);
    }
}

INSTANTIATE_TEST_SUITE_P(Modes, IndiOverlapRunTest,
                         ::testing::Values(OverlapCase{"Record", "record", true}, OverlapCase{"Sync", "sync", false}),
                         [](const ::testing::TestParamInfo<OverlapCase>& info) { return info.param.name; });

// With a pointing model in use the mount is sent where the model lands the
// optics on the target; without one, or with autoMap=sync (the mount points
// with its own model), the target itself. What the mount was sent is what the
// simulator echoes as TARGET_EOD_COORD, turned back to the horizon for the
// moment it was sent, as the telescope object turned it into JNow.
struct ModelInUseCase {
    const char* name;
    bool modelKept;
    const char* autoMap;  // nullptr: not in the store
    bool corrected;
};

void PrintTo(const ModelInUseCase& c, std::ostream* out) { *out << c.name; }

class IndiModelInUseRunTest : public IndiRunTest, public ::testing::WithParamInterface<ModelInUseCase> {
protected:
    struct Sent {
        double atSeconds;  // the session's clock when it was sent
        SkyPosition jnow;
    };
    std::vector<Sent> sent;
};

TEST_P(IndiModelInUseRunTest, TheMountIsSentWhereTheModelLandsTheOptics) {
    const ModelInUseCase& c = GetParam();
    if (c.autoMap) store.set(kApp, "INDI", "autoMap", c.autoMap);
    const double longitude =
        toNumber(server.getProperty("Telescope Simulator.GEOGRAPHIC_COORD.LONG").value_or("")).value_or(-999);
    ASSERT_NE(longitude, -999);
    model::ModelInUse m;
    m.terms = {{model::Term::IH, 1800, 1}, {model::Term::ID, -900, 1}};
    m.rmsAfter = 3;
    m.latitudeDeg = 50;
    m.longitudeDeg = longitude;
    m.germanMount = true;  // as INDI's telescope simulator is
    m.since = "2026-12-16T17:00:00";
    m.modelFile = data.path() + "/Vantrel/INDI/model.csv";
    if (c.modelKept) model::writeModelInUse(data.path() + "/Vantrel/INDI", m);
    installPointingModel(ctx);

    atEachWait = [this] {
        const auto& move = session().mount.move;
        if (!move || move->property != "EQUATORIAL_EOD_COORD") return;
        if (!sent.empty() && sent.back().atSeconds == move->startSeconds) return;
        const indi::PropertyRecord* target = session().tree().find(kTelescopeSimulator, "TARGET_EOD_COORD");
        if (!target || target->updated <= move->sentAt) return;  // not yet echoed
        const auto& tree = session().tree();
        sent.push_back({move->startSeconds,
                        {*tree.number(kTelescopeSimulator, "TARGET_EOD_COORD", "RA") * 15,
                         *tree.number(kTelescopeSimulator, "TARGET_EOD_COORD", "DEC")}});
    };
    const std::vector<std::pair<double, double>> list = {{100, 55}, {220, 60}};  // both pier sides
    points(list);
    ctx.settingsDialog.passes.set("2");  // a frame that does not solve is taken again
    ASSERT_EQ(goClicked(ctx), RunOutcome::Completed) << ctx.main.errorsPane.text() << server.logText();
    atEachWait = nullptr;

    // Every slew sent (slewTo sends each point twice, and a point taken again
    // is slewed to again) goes to one point's expected position, and every
    // point is slewed to.
    const Site site{50, longitude};
    auto arcsecApart = [](double azA, double altA, double azB, double altB) {
        return eraSeps(azA * ERFA_DD2R, altA * ERFA_DD2R, azB * ERFA_DD2R, altB * ERFA_DD2R) * ERFA_DR2D * 3600;
    };
    std::vector<model::AzAltDeg> expected;
    for (const auto& [az, alt] : list) {
        const model::AzAltDeg corrected = model::mountAzAltFor(m, {az, alt});
        ASSERT_GT(arcsecApart(corrected.azDeg, corrected.altDeg, az, alt), 1200) << "a correction that shows";
        expected.push_back(c.corrected ? corrected : model::AzAltDeg{az, alt});
    }
    ASSERT_GE(sent.size(), list.size());
    std::vector<int> slewsTo(list.size());
    for (const Sent& s : sent) {
        const UtcTime at{std::chrono::duration_cast<UtcTime::duration>(std::chrono::duration<double>(s.atSeconds))};
        const AzAlt mount = jnowToAzAlt(s.jnow, site, at);
        auto apartFrom = [&](std::size_t i) {
            return arcsecApart(mount.azDeg, mount.altDeg, expected[i].azDeg, expected[i].altDeg);
        };
        std::size_t nearest = 0;
        for (std::size_t i = 1; i < expected.size(); ++i)
            if (apartFrom(i) < apartFrom(nearest)) nearest = i;
        const double apart = apartFrom(nearest);
        EXPECT_LT(apart, 3) << "sent az " << mount.azDeg << " alt " << mount.altDeg << ", nearest expected az "
                            << expected[nearest].azDeg << " alt " << expected[nearest].altDeg;
        if (apart < 3) ++slewsTo[nearest];
    }
    for (std::size_t i = 0; i < list.size(); ++i) EXPECT_GE(slewsTo[i], 1) << "point " << i + 1;
}

INSTANTIATE_TEST_SUITE_P(Models, IndiModelInUseRunTest,
                         ::testing::Values(ModelInUseCase{"None", false, nullptr, false},
                                           ModelInUseCase{"InUse", true, nullptr, true},
                                           ModelInUseCase{"KeptButAutoMapSync", true, "sync", false}),
                         [](const ::testing::TestParamInfo<ModelInUseCase>& info) { return info.param.name; });

TEST_F(IndiRunTest, StopDuringASlewAbortsTheMountAndStopDuringAnExposureAbortsTheCamera) {
    points({{100, 55}, {220, 60}});
    bool pressed = false;
    // A second into the first slew.
    atEachWait = [&] {
        const auto& move = session().mount.move;
        if (!pressed && move && session().seconds() - move->startSeconds > 1) {
            pressed = true;
            logic.stopClicked();
        }
    };
    EXPECT_EQ(goClicked(ctx), RunOutcome::Cancelled);
    ASSERT_TRUE(pressed);
    EXPECT_THAT(ctx.main.statusPane.text(), ::testing::HasSubstr("Mapping cancelled."));
    EXPECT_NE(stateOnceSettled("Telescope Simulator.EQUATORIAL_EOD_COORD"), "Busy") << "the mount stopped slewing";
    const double dec = mountNumber("DEC");
    std::this_thread::sleep_for(std::chrono::seconds(1));
    EXPECT_NEAR(mountNumber("DEC"), dec, 0.01) << "and stays where it stopped";
    EXPECT_TRUE(images().empty());
    EXPECT_FALSE(ctx.points[0].done);

    // A second into the first exposure of a new run.
    ctx.settings.waitForDome = false;
    ctx.main.exposure.set("5");
    pressed = false;
    stopASecondIntoAnExposure(pressed);
    EXPECT_EQ(goClicked(ctx), RunOutcome::Cancelled);
    ASSERT_TRUE(pressed);
    EXPECT_THAT(ctx.main.statusPane.text(), ::testing::HasSubstr("Image cancelled."));
    EXPECT_NE(stateOnceSettled("CCD Simulator.CCD_EXPOSURE"), "Busy") << "the camera stopped exposing";
    EXPECT_TRUE(images().empty());
    EXPECT_FALSE(ctx.points[0].done);
}

// A run stopped during an exposure still parks when asked: the Stop that
// ended the run does not end the park that follows it.
TEST_F(IndiRunTest, ARunStoppedDuringAnExposureStillParksWhenAsked) {
    points({{100, 55}, {220, 60}});
    ctx.settings.waitForDome = false;
    ctx.settings.parkWhenDone = true;
    ctx.main.exposure.set("5");
    bool pressed = false;
    stopASecondIntoAnExposure(pressed);
    EXPECT_EQ(goClicked(ctx), RunOutcome::Cancelled);
    ASSERT_TRUE(pressed);
    EXPECT_THAT(ctx.main.statusPane.text(), ::testing::HasSubstr("Image cancelled."));
    EXPECT_TRUE(server.waitForProperty("Telescope Simulator.TELESCOPE_PARK.PARK", "On")) << "the mount parked";
}

}  // namespace
}  // namespace vantrel::test
