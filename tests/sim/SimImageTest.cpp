// The image object, the pointing model file (AutoMap) and the dome.
#include "platform/AutomationErrors.h"
#include "platform/NumberText.h"
#include "sim/SimFixture.h"
#include "sim/SimSky.h"

#include <filesystem>
#include <sstream>

namespace vantrel::test {
namespace {

using SimImageTest = SimFixture;
using SimAutoMapTest = SimFixture;
using SimDomeTest = SimFixture;

std::vector<std::string> lines(const std::string& text) {
    std::vector<std::string> out;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);) {
        if (!line.empty() && line.back() == '\r') line.pop_back();
        out.push_back(line);
    }
    return out;
}

TEST_F(SimImageTest, AttachToActiveWithNoImageGivesNoImageOpen) {
    auto i = image();
    std::string description;
    EXPECT_EQ(errorNumber([&] { i->AttachToActive(); }, &description), static_cast<std::int32_t>(0x800404B6u));
    EXPECT_EQ(description, "No image is open");
    EXPECT_EQ(errorNumber([&] { i->AttachToActiveImager(); }), static_cast<std::int32_t>(0x800404B6u));
    EXPECT_EQ(errorNumber([&] { i->Path(); }), errnum::NotAttached);
}

TEST_F(SimImageTest, SolveGivesNorthAngleCentreAndStars) {
    setting("northAngle", "12.5");
    auto t = telescope();
    slewAndWait(*t, 160, 55);
    auto cam = camera();
    auto i = exposeAndAttach(*cam);
    EXPECT_EQ(errorNumber([&] { i->NorthAngle(); }), static_cast<std::int32_t>(0x80040675u));
    EXPECT_EQ(errorNumber([&] { i->XYToRADec(256, 256); }), errnum::NotSolved);
    EXPECT_EQ(errorNumber([&] { i->WCSArray(0); }), errnum::NotSolved);
    i->ScaleInArcsecondsPerPixel(1.77);
    i->Save();
    i->InsertWCS(true);
    EXPECT_NEAR(i->NorthAngle(), 12.5, 0.06);
    const sim::SimImage& solved = *world().lastImage();
    EXPECT_EQ(i->WCSArray(0).size(), solved.stars.size());
    EXPECT_GE(solved.stars.size(), 8u);
    auto centre = i->XYToRADec((solved.width - 1) / 2.0, (solved.height - 1) / 2.0);
    EXPECT_NEAR(centre[0], solved.solvedRaHours, 1e-9);
    EXPECT_NEAR(centre[1], solved.solvedDecDeg, 1e-9);
}

struct SolveFailure {
    const char* stars;
    std::int16_t bin;
    double givenScale;
};

class SimSolveFailureTest : public SimFixture, public ::testing::WithParamInterface<SolveFailure> {};

TEST_P(SimSolveFailureTest, NoSolutionGives0x800443ED) {
    const SolveFailure& c = GetParam();
    setting("stars", c.stars);
    auto t = telescope();
    slewAndWait(*t, 160, 55);
    auto cam = camera();
    cam->BinX(c.bin);
    cam->BinY(c.bin);
    auto i = exposeAndAttach(*cam);
    i->ScaleInArcsecondsPerPixel(c.givenScale);
    EXPECT_EQ(errorNumber([&] { i->InsertWCS(true); }), static_cast<std::int32_t>(0x800443EDu));
    EXPECT_EQ(errorNumber([&] { i->NorthAngle(); }), static_cast<std::int32_t>(0x80040675u));
}

INSTANTIATE_TEST_SUITE_P(Sim, SimSolveFailureTest,
                         ::testing::Values(SolveFailure{"0", 1, 1.77},     // no stars
                                           SolveFailure{"60", 2, 1.77}));  // unbinned scale for a 2x2 image

TEST_F(SimImageTest, ResizeAndSaveKeepTheFile) {
    auto cam = camera();
    auto i = exposeAndAttach(*cam);
    i->Resize(319, 242);
    i->Save();
    EXPECT_EQ(world().lastImage()->width, 319);
    EXPECT_TRUE(std::filesystem::exists(i->Path()));
}

// --- AutoMap

TEST_F(SimAutoMapTest, AppendsMountAndSolutionToTheModelFile) {
    auto sky = backend().createTheSky(progids::TheSky5);
    sky->Connect();
    auto t = telescope();
    slewAndWait(*t, 140, 50);
    auto cam = camera();
    auto i = exposeAndAttach(*cam);
    i->ScaleInArcsecondsPerPixel(1.77);
    i->InsertWCS(true);
    t->GetRaDec();
    // The version-6 object is the same simulated TheSky.
    auto sky6 = backend().createTheSky(progids::TheSky6);
    sky6->AutoMap();
    sky6->AutoMap();
    const sim::SimImage& solved = *world().lastImage();
    std::vector<std::string> model = lines(readAll(dataFolder() + "/Simulator/model.csv"));
    ASSERT_EQ(model.size(), 3u);
    EXPECT_EQ(model[0],
              "utc,mountRaHours,mountDecDeg,solvedRaHours,solvedDecDeg,image,"
              "latitudeDeg,longitudeDeg,lstHours,pierSide,mountAzDeg,mountAltDeg,synced");
    EXPECT_EQ(model[1].substr(0, model[1].find(i->Path()) + i->Path().size() + 1),
              // The exposure's middle, not the moment of AutoMap.
              "2026-03-20T22:00:15," + formatNumber(t->dRA()) + "," + formatNumber(t->dDec()) + "," +
                  formatNumber(solved.solvedRaHours) + "," + formatNumber(solved.solvedDecDeg) + "," + i->Path() + ",");
    EXPECT_EQ(sky->progId(), progids::TheSky5);
    EXPECT_EQ(sky6->progId(), progids::TheSky6);
}

std::vector<std::string> columns(const std::string& line) {
    std::vector<std::string> out;
    std::istringstream in(line);
    for (std::string column; std::getline(in, column, ',');) out.push_back(column);
    if (!line.empty() && line.back() == ',') out.emplace_back();
    return out;
}

struct MappedSide {
    const char* mountType;
    double az;
    const char* pierSide;
};

class SimAutoMapSiteTest : public SimFixture, public ::testing::WithParamInterface<MappedSide> {};

// What a fit needs besides the two positions: the site, the sidereal time
// that turns the mount's RA into its hour angle, the pier side and Az/Alt,
// all as of the exposure's middle, however long solving took.
TEST_P(SimAutoMapSiteTest, RecordsSiteSiderealTimePierSideAndAzAltOfTheExposuresMiddle) {
    const MappedSide& c = GetParam();
    setting("mountType", c.mountType);
    setting("latitude", "-33.5");
    setting("longitude", "149.25");
    auto sky = backend().createTheSky(progids::TheSky6);
    sky->Connect();
    auto t = telescope();
    slewAndWait(*t, c.az, 50);
    auto cam = camera();
    auto i = exposeAndAttach(*cam);
    i->ScaleInArcsecondsPerPixel(1.77);
    i->InsertWCS(true);
    advance(40);  // the sky turns on while the mount tracks
    sky->AutoMap();
    t->GetRaDec();
    t->GetAzAlt();
    std::vector<std::string> model = lines(readAll(dataFolder() + "/Simulator/model.csv"));
    ASSERT_EQ(model.size(), 2u);
    std::vector<std::string> fields = columns(model[1]);
    ASSERT_EQ(fields.size(), 13u) << model[1];
    EXPECT_EQ(fields[1], formatNumber(t->dRA())) << "a tracking mount keeps its RA";
    EXPECT_EQ(fields[6], "-33.5");
    EXPECT_EQ(fields[7], "149.25");
    EXPECT_EQ(fields[9], c.pierSide);
    EXPECT_EQ(fields[12], "") << "the simulator never syncs";
    const sim::SimImage& image = *world().lastImage();
    sim::SimClock& clock = world().clock();
    const auto middle = clock.now() - std::chrono::duration_cast<std::chrono::system_clock::duration>(
                                          std::chrono::duration<double>(clock.seconds() - image.request.middleSeconds));
    EXPECT_NEAR(std::chrono::duration<double>(clock.now() - middle).count(),
                40 + 2 /* read-out */ + image.request.exposureSeconds / 2, 1e-6);
    const double lstHours = std::stod(fields[8]);
    EXPECT_NEAR(lstHours * 15, sim::localSiderealDeg(middle, 149.25), 1e-6);
    double haDeg = 0, decDeg = 0;
    sim::azAltToHaDec(std::stod(fields[10]), std::stod(fields[11]), -33.5, haDeg, decDeg);
    EXPECT_NEAR(sim::normalizeHaDeg((lstHours - t->dRA()) * 15 - haDeg), 0, 1e-6);
    EXPECT_NEAR(decDeg, t->dDec(), 1e-6);
    EXPECT_GT(std::fabs(std::stod(fields[10]) - t->dAz()) + std::fabs(std::stod(fields[11]) - t->dAlt()), 0.01)
        << "the Az/Alt of the picture, not of the moment of recording";
}

INSTANTIATE_TEST_SUITE_P(Sim, SimAutoMapSiteTest,
                         ::testing::Values(MappedSide{"fork", 60, ""}, MappedSide{"gem", 60, "west"},
                                           MappedSide{"gem", 300, "east"}),
                         [](const auto& info) {
                             return std::string(info.param.mountType) + "_az" +
                                    std::to_string(static_cast<int>(info.param.az));
                         });

TEST_F(SimAutoMapTest, RefusesWithoutASolvedImageOrConnections) {
    auto sky = backend().createTheSky(progids::TheSky6);
    EXPECT_EQ(errorNumber([&] { sky->AutoMap(); }), sim::simerr::NotConnected);
    sky->Connect();
    std::string description;
    EXPECT_EQ(errorNumber([&] { sky->AutoMap(); }, &description), sim::simerr::CannotMap);
    EXPECT_NE(description.find("telescope"), std::string::npos);
    auto t = telescope();
    EXPECT_EQ(errorNumber([&] { sky->AutoMap(); }, &description), sim::simerr::CannotMap);
    EXPECT_NE(description.find("solved"), std::string::npos);
    auto cam = camera();
    exposeAndAttach(*cam);  // taken, not solved
    EXPECT_EQ(errorNumber([&] { sky->AutoMap(); }), sim::simerr::CannotMap);
    EXPECT_FALSE(std::filesystem::exists(dataFolder() + "/Simulator/model.csv"));
}

// --- dome

TEST_F(SimDomeTest, FollowsTheTelescopeAtItsOwnRate) {
    auto t = telescope();
    auto d = dome();
    t->Asynchronous(1);
    t->SlewToAzAlt(270, 60, "");  // from 180: telescope 22.5 s, dome 30 s
    advance(25);
    EXPECT_NE(t->IsSlewComplete(), 0);
    EXPECT_EQ(d->IsSlewComplete(), 0);
    d->GetAzEl();
    EXPECT_NEAR(d->dAz(), 255, 1e-6);
    EXPECT_NEAR(d->dEl(), 60, 0.01);
    advance(5.1);
    EXPECT_NE(d->IsSlewComplete(), 0);
    d->GetAzEl();
    EXPECT_NEAR(d->dAz(), 270, 1e-9);
}

TEST_F(SimDomeTest, TurnsTheShorterWayThroughNorth) {
    auto t = telescope();
    slewAndWait(*t, 350, 40);
    auto d = dome();
    advance(100);
    t->Asynchronous(1);
    t->SlewToAzAlt(10, 40, "");
    advance(2);
    d->GetAzEl();
    EXPECT_NEAR(d->dAz(), 356, 1e-6);
    advance(3);
    d->GetAzEl();
    EXPECT_NEAR(d->dAz(), 5, 1e-6);
}

TEST_F(SimDomeTest, StalledMoveNeverCompletesUntilTheNextSlew) {
    setting("faults", "Dome.Stall@1");
    auto t = telescope();
    auto d = dome();
    slewAndWait(*t, 200, 40);
    advance(1e5);
    EXPECT_EQ(d->IsSlewComplete(), 0);
    slewAndWait(*t, 210, 40);
    advance(60);
    EXPECT_NE(d->IsSlewComplete(), 0);
}

TEST_F(SimDomeTest, NeedsConnect) {
    auto d = backend().createDome(progids::Dome);
    EXPECT_EQ(errorNumber([&] { d->IsSlewComplete(); }), sim::simerr::NotConnected);
    d->Connect();
    EXPECT_NE(d->IsSlewComplete(), 0);
    d->Disconnect();
    EXPECT_EQ(errorNumber([&] { d->GetAzEl(); }), sim::simerr::NotConnected);
}

}  // namespace
}  // namespace vantrel::test
