// The solve while slewing to the next point: the same run with the overlap
// off and on writes the same lines per point in the same order of points,
// the same errors, files and row states; only the devices' timing differs.
// Faults scripted into the simulator (a failing solve, a failing slew, Stop
// and the cancel time while the next slew runs behind a solve, the error
// limit) end each run as they end it without the overlap.
#include "config/Output.h"
#include "config/RunOrderSettings.h"
#include "run/ResultFiles.h"
#include "support/RunFixture.h"

#include <gmock/gmock.h>

#include <memory>
#include <regex>
#include <sstream>

namespace vantrel::test {
namespace {

// What a run leaves that must not depend on the overlap.
struct RunRecord {
    RunOutcome outcome = RunOutcome::Abandoned;
    std::string status;  // the status pane without its start and end times
    std::string log;
    std::string errors;
    std::string csv;
    std::string unmapped;
    std::vector<std::pair<bool, PointState>> rows;
    int errorCount = 0;
    std::vector<std::string> boxes;
    double simulatedSeconds = 0;
    long telescopeAborts = 0;
};

// The lines without what the time of the image decides: the start and end
// times, the centre and the stars of a sky that turned on meanwhile.
std::string withoutTimes(const std::string& text) {
    static const std::regex measured(R"(Img ctr: RA=\S+ Dec=\S+|\d+ stars)");
    std::istringstream lines(text);
    std::string line, kept;
    while (std::getline(lines, line))
        if (line.rfind("Start: ", 0) != 0 && line.rfind("End: ", 0) != 0)
            kept += std::regex_replace(line, measured, "(measured)") + "\n";
    return kept;
}

// The CSV's lines without the star count and the centre.
std::string withoutMeasures(const std::string& csv) {
    static const std::regex measured(R"(^([^,]*,[^,]*,[^,]*,[^,]*),[^,]*,([^,]*),[^,]*,[^,]*,)");
    std::istringstream lines(csv);
    std::string line, kept;
    while (std::getline(lines, line)) kept += std::regex_replace(line, measured, "$1,(measured),$2,(measured),") + "\n";
    return kept;
}

// What happens to the run, and when: at the third wait with the shutter of
// exposure number `trigger` closed (its image being read out).
// Pause is pressed again 20 waits later.
enum class Event { None, Stop, CancelTime, Pause };
// What shows that the overlap happened.
enum class Sign { Shorter, SlewBehindAborted, None };

struct RunCase {
    const char* name;
    std::string faults;
    int passes = 1;
    int errorLimit = 0;
    Event event = Event::None;
    int trigger = 0;
    Sign sign = Sign::Shorter;
    // Row 3's azimuth written over with this text.
    const char* thirdAzimuth = nullptr;
};

class OverlapRun : public RunFixture {
public:
    void TestBody() override {}

    RunRecord run(const RunCase& c, bool overlap) {
        RunOrderSettings order;
        order.overlap = overlap;
        saveRunOrder(store, order);
        simSetting("solveSeconds", "2");
        ctx.settings.waitForDome = true;
        ctx.settingsDialog.passes.set(std::to_string(c.passes));
        ctx.settingsDialog.errorLimit.set(std::to_string(c.errorLimit));
        timeOfDay(22, 0);
        if (c.event == Event::CancelTime) ctx.settingsDialog.cancelTime.set("23:00");
        useFaults(c.faults);
        points({{150, 50}, {170, 45}, {190, 40}, {210, 45}, {230, 50}});
        if (c.thirdAzimuth) {
            std::string& line = ctx.points[2].line;
            line.replace(line.find("190.0000000"), 11, c.thirdAzimuth);
        }
        int closedWaits = 0;
        long resumeAt = -1;
        atWait = [&] {
            if (waits == resumeAt) logic.pauseClicked();
            if (c.event == Event::None || calls("Camera", "TakeImage") < c.trigger ||
                world().exposureStatus().rfind("Exposing", 0) == 0 || ++closedWaits != 3)
                return;
            if (c.event == Event::Stop) logic.stopClicked();
            if (c.event == Event::CancelTime) clock.time += std::chrono::hours(2);
            if (c.event == Event::Pause) {
                logic.pauseClicked();
                resumeAt = waits + 20;
            }
        };
        RunRecord r;
        const double start = world().clock().seconds();
        runGuarded(ctx, [&] { r.outcome = goClicked(ctx); });
        r.simulatedSeconds = world().clock().seconds() - start;
        r.telescopeAborts = calls("Telescope", "Abort");
        r.status = withoutTimes(ctx.main.statusPane.text());
        r.log = withoutTimes(file(std::string(kLogFileName)));
        r.errors = ctx.main.errorsPane.text();
        r.csv = withoutMeasures(file(std::string(kCsvFileName)));
        r.unmapped = file(std::string(kUnmappedFileName));
        for (int row = 0; row < 5; ++row) r.rows.emplace_back(ctx.points[row].done, ctx.points[row].state);
        r.errorCount = ctx.state.errorCount;
        r.boxes = modal.messages;
        return r;
    }
};

void PrintTo(const RunCase& c, std::ostream* os) { *os << c.name; }

class OverlapMatrix : public ::testing::TestWithParam<RunCase> {};

TEST_P(OverlapMatrix, RunEndsAsWithoutTheOverlap) {
    const RunCase& c = GetParam();
    // Each run on an observatory of its own (the fixture is too large for the stack).
    const RunRecord off = std::make_unique<OverlapRun>()->run(c, false);
    const RunRecord on = std::make_unique<OverlapRun>()->run(c, true);
    EXPECT_EQ(on.outcome, off.outcome);
    EXPECT_EQ(on.status, off.status);
    EXPECT_EQ(on.log, off.log);
    EXPECT_EQ(on.errors, off.errors);
    EXPECT_EQ(on.csv, off.csv);
    EXPECT_EQ(on.unmapped, off.unmapped);
    EXPECT_EQ(on.rows, off.rows);
    EXPECT_EQ(on.errorCount, off.errorCount);
    EXPECT_EQ(on.boxes, off.boxes);
    EXPECT_FALSE(off.log.empty());
    if (c.event == Event::Pause) {
        EXPECT_NE(on.status.find("PAUSED"), std::string::npos) << on.status;
    }
    // The overlap happened: the run was shorter, or its slew behind was stopped.
    if (c.sign == Sign::SlewBehindAborted) {
        EXPECT_EQ(on.telescopeAborts, off.telescopeAborts + 1);
    } else if (c.sign == Sign::Shorter) {
        EXPECT_LT(on.simulatedSeconds, off.simulatedSeconds - 3);
    }
}

const RunCase kCases[] = {
    {"PlainRun", ""},
    {"FailingSolveRetriedNextPass", "Image.InsertWCS@2=0x80040999", 2},
    {"FailingSlewOfTheRowBegunBehind", "Telescope.SlewToAzAlt@3=0x80040999", 2},
    {"SlewErrorOfTheSlewBegunBehind", "Telescope.SlewError@3=1", 2},
    {"PauseDuringTheSlewBehindAReadOut", "", 1, 0, Event::Pause, 2},
    {"StopDuringTheSlewBehindAReadOut", "", 1, 0, Event::Stop, 2, Sign::SlewBehindAborted},
    {"CancelTimeDuringTheSlewBehindAReadOut", "", 1, 0, Event::CancelTime, 2, Sign::SlewBehindAborted},
    // The second failed solve ends the run while the next row's slew runs.
    {"ErrorLimitReachedBehindTheNextSlew", "Image.InsertWCS@1=0x80040999;Image.InsertWCS@2=0x80040999", 2, 1,
     Event::None, 0, Sign::SlewBehindAborted},
    // The second error is the held one of the row begun behind.
    // A row whose azimuth is no number fails the bounds test and abandons
    // the run, with the standard box; begun behind, the same in its turn.
    {"AzimuthThatIsNoNumberAbandonsTheRun", "", 1, 0, Event::None, 0, Sign::None, "1x0.0000000"},
    {"ErrorLimitReachedByTheRowBegunBehind", "Image.InsertWCS@1=0x80040999;Telescope.SlewToAzAlt@3=0x80040999", 2, 1,
     Event::None, 0, Sign::None},
};

INSTANTIATE_TEST_SUITE_P(Faults, OverlapMatrix, ::testing::ValuesIn(kCases),
                         [](const ::testing::TestParamInfo<RunCase>& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace vantrel::test
