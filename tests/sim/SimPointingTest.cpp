// The hidden pointing error: what a plate solve finds against what the mount reports.
#include "model/PointingTerms.h"
#include "sim/SimFixture.h"
#include "sim/SimSky.h"

#include <cstdio>
#include <filesystem>

namespace vantrel::test {
namespace {

constexpr double kD2R = kPi / 180.0;
// Solutions carry up to 3" of jitter on each axis.
constexpr double kSolveTolerance = 4.5;

struct Measured {
    double raSky = 0;  // solved minus reported RA, arc seconds on the sky, east positive
    double dec = 0;    // solved minus reported Dec, arc seconds
    double northAngle = 0;
    double haDeg = 0, decDeg = 0;  // where the mount reported it pointed
};

Measured measure(SimFixture& f, double az, double alt) {
    auto t = f.telescope();
    f.slewAndWait(*t, az, alt);
    auto c = f.camera();
    auto image = f.exposeAndAttach(*c);
    image->ScaleInArcsecondsPerPixel(1.77);
    image->InsertWCS(true);
    auto centre = image->XYToRADec((1530 - 1) / 2.0, (1020 - 1) / 2.0);
    t->GetRaDec();
    Measured m;
    double dRa = std::remainder(centre[0] - t->dRA(), 24.0) * 15 * 3600;
    m.raSky = dRa * std::cos(t->dDec() * kD2R);
    m.dec = (centre[1] - t->dDec()) * 3600;
    m.northAngle = image->NorthAngle();
    sim::azAltToHaDec(az, alt, f.world().config().latitude, m.haDeg, m.decDeg);
    return m;
}

struct TermCase {
    const char* term;
    double az, alt;
    // Expected solved-minus-reported offsets for 300" of the term, from the
    // documented formulas, given the hour angle h and Dec d (radians).
    double (*raSky)(double h, double d);
    double (*dec)(double h, double d);
};

class SimPointingTermTest : public SimFixture, public ::testing::WithParamInterface<TermCase> {};

TEST_P(SimPointingTermTest, SolveDiffersFromTheMountByTheTerm) {
    const TermCase& c = GetParam();
    if (*c.term) setting(c.term, "300");
    Measured m = measure(*this, c.az, c.alt);
    double h = m.haDeg * kD2R, d = m.decDeg * kD2R;
    EXPECT_NEAR(m.raSky, c.raSky(h, d), kSolveTolerance) << c.term << " at az " << c.az;
    EXPECT_NEAR(m.dec, c.dec(h, d), kSolveTolerance) << c.term << " at az " << c.az;
}

// A westward offset w on the sky lowers the RA: raSky = -w.
INSTANTIATE_TEST_SUITE_P(
    Sim, SimPointingTermTest,
    ::testing::Values(TermCase{"", 180, 70, [](double, double) { return 0.0; }, [](double, double) { return 0.0; }},
                      TermCase{"", 250, 35, [](double, double) { return 0.0; }, [](double, double) { return 0.0; }},
                      TermCase{"ID", 180, 70, [](double, double) { return 0.0; }, [](double, double) { return 300.0; }},
                      TermCase{"ID", 80, 30, [](double, double) { return 0.0; }, [](double, double) { return 300.0; }},
                      TermCase{"IH", 180, 70, [](double, double d) { return -300 * std::cos(d); },
                               [](double, double) { return 0.0; }},
                      TermCase{"CH", 180, 70, [](double, double) { return -300.0; },
                               [](double, double) { return 0.0; }},
                      TermCase{"NP", 180, 70, [](double, double d) { return -300 * std::sin(d); },
                               [](double, double) { return 0.0; }},
                      TermCase{"MA", 250, 35, [](double h, double d) { return 300 * std::cos(h) * std::sin(d); },
                               [](double h, double) { return 300 * std::sin(h); }},
                      TermCase{"ME", 250, 35, [](double h, double d) { return -300 * std::sin(h) * std::sin(d); },
                               [](double h, double) { return 300 * std::cos(h); }}));

// The terms past ME, each alone, at a place on each side of the meridian
// (the west one on a German mount's flipped side): the solve must differ from
// the mount by the program's own shift for that term.
struct Place {
    const char* mountType;
    double az, alt;
};

class SimOptionalTermTest : public SimFixture, public ::testing::WithParamInterface<std::tuple<model::Term, Place>> {};

TEST_P(SimOptionalTermTest, SolveDiffersFromTheMountByTheModelsShift) {
    const auto& [term, place] = GetParam();
    setting("mountType", place.mountType);
    setting(model::termName(term), "300");
    Measured m = measure(*this, place.az, place.alt);
    const bool flipped = std::string(place.mountType) == "gem" && m.haDeg >= 0;
    const model::SkyShift one =
        model::termShift(term, {m.haDeg * kD2R, m.decDeg * kD2R, world().config().latitude * kD2R, flipped});
    // A place where the term barely shows would pass with the term ignored.
    ASSERT_GT(300 * std::hypot(one.west, one.north), 60) << model::termName(term);
    EXPECT_NEAR(m.raSky, -300 * one.west, kSolveTolerance) << model::termName(term);
    EXPECT_NEAR(m.dec, 300 * one.north, kSolveTolerance) << model::termName(term);
}

INSTANTIATE_TEST_SUITE_P(Sim, SimOptionalTermTest,
                         ::testing::Combine(::testing::Values(model::Term::TF, model::Term::TX, model::Term::DAF,
                                                              model::Term::FO, model::Term::HCES, model::Term::HCEC,
                                                              model::Term::DCES, model::Term::DCEC),
                                            ::testing::Values(Place{"fork", 100, 40}, Place{"gem", 250, 35})),
                         [](const auto& info) {
                             const Place& place = std::get<1>(info.param);
                             return std::string(model::termName(std::get<0>(info.param))) + "_" + place.mountType +
                                    "_az" + std::to_string(static_cast<int>(place.az));
                         });

using SimPointingTest = SimFixture;

TEST_F(SimPointingTest, NoiseIsFreshForEveryMoveAndWithinItsSpread) {
    setting("noise", "20");
    Measured first = measure(*this, 150, 50);
    Measured second = measure(*this, 150, 50);
    EXPECT_NE(first.dec, second.dec);
    for (const Measured& m : {first, second}) {
        EXPECT_LT(std::abs(m.dec), 5 * 20 + 3);
        EXPECT_LT(std::abs(m.raSky), 5 * 20 + 3);
    }
}

struct SideCase {
    const char* mountType;
    double az;
    double northAngle;
    double idOffset;  // solved minus reported Dec for ID = 300"
};

class SimPierSideTest : public SimFixture, public ::testing::WithParamInterface<SideCase> {};

TEST_P(SimPierSideTest, GermanMountTurnsOverAcrossTheMeridian) {
    const SideCase& c = GetParam();
    setting("mountType", c.mountType);
    setting("northAngle", "30");
    setting("ID", "300");
    Measured m = measure(*this, c.az, 45);
    EXPECT_NEAR(m.northAngle, c.northAngle, 0.06);
    EXPECT_NEAR(m.dec, c.idOffset, kSolveTolerance);
}

INSTANTIATE_TEST_SUITE_P(Sim, SimPierSideTest,
                         ::testing::Values(SideCase{"fork", 90, 30, 300}, SideCase{"fork", 270, 30, 300},
                                           SideCase{"gem", 90, 30, 300}, SideCase{"gem", 270, 210, -300}));

// One short run, told as text: positions, stars, file names, solutions.
std::vector<std::string> recordRun(const std::string& seed) {
    TempDir config, data;
    SettingsStore store{config.path()};
    for (auto [key, value] : {std::pair{"timeScale", "1"}, {"noise", "15"}, {"seed", seed.c_str()}})
        store.set("Corvane Vantrel II", "Simulator", key, value);
    FakeClock clock;
    clock.time = std::chrono::sys_days{std::chrono::year{2026} / 1 / 10} + std::chrono::hours{3};
    sim::SimBackend backend(store, clock, data.path() + "/Vantrel", nullptr);
    auto t = backend.createTelescope(progids::Tele6);
    auto c = backend.createCamera(progids::Camera);
    t->Connect();
    c->Connect();
    c->AutoSaveOn(1);
    c->AutoSavePrefix("MAP");
    c->exposureTime(10);
    t->Asynchronous(1);
    c->lAsynchronous(1);
    std::vector<std::string> lines;
    char text[200];
    for (auto [az, alt] : {std::pair{100.0, 40.0}, {200.0, 60.0}, {300.0, 30.0}}) {
        t->SlewToAzAlt(az, alt, "");
        while (!t->IsSlewComplete()) clock.time += std::chrono::milliseconds(700);
        c->takeImage();
        while (!c->IsExposureComplete()) clock.time += std::chrono::milliseconds(900);
        auto image = backend.createImage(progids::Image);
        image->AttachToActive();
        image->ScaleInArcsecondsPerPixel(1.77);
        image->InsertWCS(true);
        auto centre = image->XYToRADec(256, 256);
        t->GetAzAlt();
        std::snprintf(text, sizeof text, "%.9f %.9f %zu %s %.12f %.12f %.9f", t->dAz(), t->dAlt(),
                      image->WCSArray(0).size(), std::filesystem::path(image->Path()).filename().c_str(), centre[0],
                      centre[1], image->NorthAngle());
        lines.push_back(text);
    }
    return lines;
}

TEST(SimDeterminismTest, SameSeedGivesTheSameRun) {
    std::vector<std::string> first = recordRun("7");
    EXPECT_EQ(first, recordRun("7"));
    EXPECT_EQ(first.back().find("MAP.00000003.FIT") != std::string::npos, true) << first.back();
    std::vector<std::string> other = recordRun("8");
    EXPECT_NE(first, other);
}

}  // namespace
}  // namespace vantrel::test
