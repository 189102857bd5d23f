// The mapping run on the simulated observatory: GO, the passes, the row
// outcomes, Pause, Stop, the cancel time, the settling wait, the bounds test,
// the error limit and the commands a run disables.
#include "support/RunFixture.h"

#include "config/CancelTime.h"
#include "platform/AutomationError.h"

#include <gmock/gmock.h>

#include <algorithm>
#include <chrono>
#include <ctime>
#include <optional>
#include <regex>
#include <vector>

namespace vantrel::test {
namespace {

using ::testing::HasSubstr;
using ::testing::Not;

const std::string kCrLf = "\r\n";
// Start of the error box text, up to the error number; tests append the number, message and
// context. It has to match the program's text letter for letter.
const std::string kBox = "An error occured. Details: \r\n  ERROR #";
// The simulator's default automation error for a scripted fault.
constexpr int kScripted = -2147467259;  // 0x80004005

std::string dashes(std::size_t n) { return std::string(n, '-'); }

// The rule above and below the pass line is 31 characters wide, while the pause banner uses 36 and
// an errors-pane entry 35. The tests compare whole texts, so the widths matter.
std::string passBanner(int pass) {
    return dashes(31) + kCrLf + "Pass #" + std::to_string(pass) + kCrLf + dashes(31) + kCrLf;
}
std::string pausedBanner() { return dashes(36) + kCrLf + "    PAUSED" + kCrLf + dashes(36) + kCrLf; }
// An entry in the errors pane closes with a dashed rule. The line written when the error limit is
// reached has none, so its test appends that line as plain text.
std::string errorEntry(const std::string& text) { return text + kCrLf + dashes(35) + kCrLf; }

// What mapPoint writes for a point it maps, from the image number on.
std::string mappedText(int image, int count) {
    // The two numbers run separately: image counts exposures, count counts mapped points. In the
    // two-pass test below, image 4 gives mapped point 2, because images 2 and 3 did not end in a
    // mapped point.
    return "  Img #" + std::to_string(image) + ":\r\n    Img ctr: RA=<n> Dec=<n>\r\n    <n> stars\r\n" +
           " OK - mapped point #" + std::to_string(count) + kCrLf;
}

// The solved centre and star counts come from the simulated sky; everything
// else stays exact.
std::string normalised(const std::string& text) {
    // Text that already holds <n> does not match these patterns and passes through unchanged, so
    // expected and actual text can both be sent through here.
    std::string out = std::regex_replace(text, std::regex("RA=-?[0-9.]+ Dec=-?[0-9.]+"), "RA=<n> Dec=<n>");
    // The line ends are part of the pattern, so only a whole star-count line is changed and the
    // word "stars" in other messages stays as it is.
    return std::regex_replace(out, std::regex("\r\n    [0-9]+ stars\r\n"), "\r\n    <n> stars\r\n");
}

// CSV fields 5 (stars), 7 and 8 (RA, Dec) become <n>; the rest stays exact.
std::string normalisedCsv(const std::string& text) {
    // Group 1 keeps fields 1 to 4, group 2 the north angle and group 3 the result. For example
    // "1,50,150,1,37,,10.5,-5.2,True" becomes "1,50,150,1,<n>,,<n>,<n>,True". A line of another
    // shape is left as it is, so a malformed row still makes the comparison fail.
    static const std::regex line("^([0-9]+,[^,]*,[^,]*,[0-9]*),[0-9]+,([^,]*),-?[0-9.e+-]+,-?[0-9.e+-]+,(True|False)$");
    std::string out;
    std::size_t start = 0;
    while (start < text.size()) {
        std::size_t end = text.find(kCrLf, start);
        // A last line without a line end is taken up to the end of the text, and none is added
        // below, so a lost final line end still shows as a difference.
        if (end == std::string::npos) end = text.size();
        out += std::regex_replace(text.substr(start, end - start), line, "$1,<n>,$2,<n>,<n>,$3");
        if (end < text.size()) out += kCrLf;
        // Skips the two characters of the line end. After an unterminated last line this goes past
        // the end of the text, which ends the loop.
        start = end + 2;
    }
    return out;
}

// The log also holds what connectObjects wrote before the run emptied the
// pane (the first "TheSky object created" line goes to the pane only).
const std::string kConnectionLines =
    "Telescope object created. (TheSky)\r\nCamera object created.\r\nConnected to TheSky.\r\n"
    "Connected to telescope.\r\nConnected to camera.\r\nConnections completed.\r\n";

// Stands once at the top of the unmapped file; the sections of the passes follow it.
const std::string kUnmappedHeader = "mapNum,Alt,Az,imgNumber,numStars,northAngle,RA,Dec,isMapped\r\n";
// A pass gets its section heading even when no point was rejected in it, so tests expect one for
// each pass that ran.
std::string unmappedSection(int pass) {
    return dashes(84) + kCrLf + "Unmapped Points, Pass #" + std::to_string(pass) + kCrLf + dashes(84) + kCrLf;
}

class MappingRunTest : public RunFixture {
protected:
    MappingRunTest() {
        messageListener = ctx.main.messageLine.listen([this] { messageLine.push_back(ctx.main.messageLine.get()); });
    }
    ~MappingRunTest() override { ctx.main.messageLine.unlisten(messageListener); }

    // The backend reads its settings when made, so it is made anew.
    void faults(const std::string& script) {
        simSetting("faults", script);
        restartSimulator();
    }
    std::string line(int row) const { return ctx.points[row].line; }
    // The CSV fields 1 to 4 of a row as mapPoint writes them.
    std::string csvHead(int row, int image) const {
        const std::string& text = ctx.points[row].line;
        return std::to_string(row + 1) + "," + columns(text, 40, 11) + "," + columns(text, 22, 13) + "," +
               std::to_string(image);
    }
    std::string clockText() const {
        std::time_t seconds = std::chrono::system_clock::to_time_t(clock.time);
        std::tm utc{};
        gmtime_r(&seconds, &utc);
        char text[32];
        std::strftime(text, sizeof text, "%Y-%m-%d %H:%M:%S", &utc);
        return text;
    }
    std::string start() const { return "Start: 2026-03-20 22:00:00\r\n"; }
    std::string status() const { return ctx.main.statusPane.text(); }
    bool shown(const std::string& message) const {
        return std::find(messageLine.begin(), messageLine.end(), message) != messageLine.end();
    }

    std::vector<std::string> messageLine;
    Listeners::Id messageListener = 0;
};

// ---------------------------------------------------------------------------
// One run over two passes with every outcome of a row.

class MappingRunEndToEnd : public MappingRunTest {};

TEST_F(MappingRunEndToEnd, TwoPassesRetryWhatStayedOpen) {
    ctx.settingsDialog.passes.set("2");
    ctx.settingsDialog.cancelTime.set("0600");
    // Slews are counted per SlewToAzAlt (two per point), GetRaDec calls two
    // per row plus one per mapping, images and solves one per exposure.
    faults("Telescope.SlewError@3=5; Telescope.GetRaDec@10; Image.InsertWCS@2=0x800443ED; TheSky.AutoMap@2");
    points({{150, 50}, {200, 5}, {120, 45}, {130, 40}, {240, 55}, {170, 70}, {100, 60}});
    std::string bad = line(3);
    bad.replace(22, 11, "        abc");
    ctx.points[3].line = bad;
    ctx.limits.limitPoints[200][HorizonProfile::Altitude] = 10;
    // checkBounds would abandon the run on the bad azimuth text, so the
    // horizon check is off for that row only.
    std::optional<std::vector<bool>> doneAfterPass1;
    atEvents = [&] {
        ctx.limits.horizonCheck = ctx.main.caption.get() != "Pt 4 - Vantrel II";
        if (!doneAfterPass1 && status().ends_with("Pass #2\r\n")) {
            doneAfterPass1.emplace();
            for (int row = 0; row < 7; ++row) doneAfterPass1->push_back(ctx.points[row].done);
        }
    };

    EXPECT_EQ(goClicked(ctx), RunOutcome::Completed);

    const std::string expectedStatus =
        start() + "Cancel time is set at 0600\r\n" + passBanner(1) + "Position #1: Az=150  Alt=50\r\n" +
        mappedText(1, 1) + "Position #2: Az=200  Alt=5 - SKIP\r\n" +
        "Position #3: Az=120  Alt=45\r\nSlewing error: 5\r\n" + "Position #4:  Bad coordinates" +
        "Position #5: Az=240  Alt=55\r\n Slew failure" +
        "Position #6: Az=170  Alt=70\r\n  Img #2: InsertWCS failure\r\n  ERROR - not mapped\r\n" +
        "Position #7: Az=100  Alt=60\r\n  Img #3:\r\n    Img ctr: RA=<n> Dec=<n>\r\n    <n> stars\r\n"
        " Mapping failure  MAP ERROR - could not map\r\n" +
        "End mapping pass 1.\r\nMapped 1 points.\r\n\r\n" + passBanner(2) + "Position #3: Az=120  Alt=45\r\n" +
        mappedText(4, 2) + "Position #4:  Bad coordinates" + "Position #5: Az=240  Alt=55\r\n" + mappedText(5, 3) +
        "Position #6: Az=170  Alt=70\r\n" + mappedText(6, 4) + "Position #7: Az=100  Alt=60\r\n" + mappedText(7, 5) +
        "End mapping pass 2.\r\nMapped 5 points.\r\n\r\n" + "Mapping complete.\r\n" + "End: " + clockText() + kCrLf;
    EXPECT_EQ(normalised(status()), normalised(expectedStatus));
    EXPECT_EQ(file("vantrel2.log"), kConnectionLines + status());

    const std::string expectedCsv = csvHead(0, 1) + ",<n>,,<n>,<n>,True\r\n" + csvHead(6, 3) +
                                    ",<n>,,<n>,<n>,False\r\n" + csvHead(2, 4) + ",<n>,,<n>,<n>,True\r\n" +
                                    csvHead(4, 5) + ",<n>,,<n>,<n>,True\r\n" + csvHead(5, 6) +
                                    ",<n>,,<n>,<n>,True\r\n" + csvHead(6, 7) + ",<n>,,<n>,<n>,True\r\n";
    EXPECT_EQ(normalisedCsv(file("vantrel2.csv")), normalisedCsv(expectedCsv));
    EXPECT_EQ(file("vantrel_unmapped.dat"),
              kUnmappedHeader + unmappedSection(1) + line(5) + kCrLf + unmappedSection(2));

    const std::string scripted = "  ERROR #" + std::to_string(kScripted) + ": Simulated fault: ";
    EXPECT_EQ(ctx.main.errorsPane.text(),
              errorEntry("Bad coordinates Position #4") +
                  errorEntry("Slew failure Position #5 Details: \r\n" + scripted +
                             "Telescope.GetRaDec call 10\r\nContext: objTele.GetRaDec") +
                  errorEntry("Could not insert WCS for Position #6\r\nUnable to generate an astrometric solution. "
                             "May be insufficient stars or a similar problem with the image.") +
                  errorEntry("Mapping failure Position #7\r\nError occurred while mapping. (objTheSky.AutoMap)\r\n"
                             "Details: \r\n" +
                             scripted + "TheSky.AutoMap call 2") +
                  errorEntry("Bad coordinates Position #4"));
    EXPECT_EQ(ctx.main.errorsLabel.get(), "Errors: 5");
    EXPECT_EQ(ctx.state.errorCount, 5);
    EXPECT_EQ(ctx.main.statusLabel.get(), "Status: Pass #2, 5 points mapped");

    ASSERT_TRUE(doneAfterPass1.has_value());
    EXPECT_EQ(*doneAfterPass1, (std::vector<bool>{true, true, false, false, false, false, false}));
    std::vector<bool> doneAfterPass2;
    for (int row = 0; row < 7; ++row) doneAfterPass2.push_back(ctx.points[row].done);
    EXPECT_EQ(doneAfterPass2, (std::vector<bool>{true, true, true, false, true, true, true}));
    EXPECT_EQ(ctx.state.mappedCount, 5);
    EXPECT_TRUE(ctx.main.go.enabled.get());
    EXPECT_TRUE(modal.messages.empty()) << modal.messages.front();
}

// ---------------------------------------------------------------------------
// Passes.

class MappingRunPasses : public MappingRunTest {};

TEST_F(MappingRunPasses, LaterPassesStillRunWhenEverythingWasMappedInTheFirst) {
    ctx.settingsDialog.passes.set("3");
    points({{150, 50}, {180, 60}});
    EXPECT_EQ(goClicked(ctx), RunOutcome::Completed);

    const std::string ends = "Mapped 2 points.\r\n\r\n";
    const std::string expected = start() + "Cancel time is set at \r\n" + passBanner(1) +
                                 "Position #1: Az=150  Alt=50\r\n" + mappedText(1, 1) +
                                 "Position #2: Az=180  Alt=60\r\n" + mappedText(2, 2) + "End mapping pass 1.\r\n" +
                                 ends + passBanner(2) + "End mapping pass 2.\r\n" + ends + passBanner(3) +
                                 "End mapping pass 3.\r\n" + ends + "Mapping complete.\r\nEnd: " + clockText() + kCrLf;
    EXPECT_EQ(normalised(status()), normalised(expected));
    EXPECT_EQ(file("vantrel_unmapped.dat"),
              kUnmappedHeader + unmappedSection(1) + unmappedSection(2) + unmappedSection(3));
    EXPECT_EQ(ctx.main.statusLabel.get(), "Status: Pass #3, 2 points mapped");
    EXPECT_EQ(calls("Camera", "takeImage"), 2);
}

TEST_F(MappingRunPasses, APassWithNothingMappedWritesNoEndLines) {
    ctx.settingsDialog.passes.set("2");
    faults("Image.InsertWCS=0x800443ED");
    points({{150, 50}});
    ctx.main.statusLabel.set("Status: Pass #4, 9 points mapped");
    EXPECT_EQ(goClicked(ctx), RunOutcome::Completed);

    const std::string failed = "Position #1: Az=150  Alt=50\r\n  Img #";
    const std::string notMapped = ": InsertWCS failure\r\n  ERROR - not mapped\r\n";
    EXPECT_EQ(status(), start() + "Cancel time is set at \r\n" + passBanner(1) + failed + "1" + notMapped +
                            passBanner(2) + failed + "2" + notMapped + "Mapping complete.\r\nEnd: " + clockText() +
                            kCrLf);
    EXPECT_EQ(ctx.main.statusLabel.get(), "Status: Pass #4, 9 points mapped");
    // A point rejected in both passes is listed once in each section.
    EXPECT_EQ(file("vantrel_unmapped.dat"),
              kUnmappedHeader + unmappedSection(1) + line(0) + kCrLf + unmappedSection(2) + line(0) + kCrLf);
    EXPECT_FALSE(ctx.points[0].done);
    EXPECT_EQ(ctx.main.errorsLabel.get(), "Errors: 2");
}

// ---------------------------------------------------------------------------
// The cancel time.

class MappingRunCancelTime : public MappingRunTest {};

TEST_F(MappingRunCancelTime, LateOnlyPastTheCancelTimeAcrossMidnight) {
    struct Case {
        const char* cancel;
        int hour, minute;
        const char* line;  // nullptr: not late
    };
    const Case cases[] = {
        {"0600", 5, 59, nullptr},
        {"0600", 6, 0, nullptr},
        {"0600", 6, 1, "Current time (0601) is later than cancel time (0600)\r\n"},
        {"0600", 23, 30, nullptr},
        {"2300", 23, 30, "Current time (2330) is later than cancel time (2300)\r\n"},
        {"2300", 0, 15, "Current time (0015) is later than cancel time (2300)\r\n"},
        {"2300", 22, 0, nullptr},
        {"", 0, 15, nullptr},
        {"", 6, 1, nullptr},
        {"", 23, 59, nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string("cancel \"") + c.cancel + "\" at " + std::to_string(c.hour) + ":" +
                     std::to_string(c.minute));
        ctx.settingsDialog.cancelTime.set(c.cancel);
        timeOfDay(c.hour, c.minute);
        ctx.main.statusPane.clear();
        ctx.state.cancelRequested = false;
        const bool late = c.line != nullptr;
        EXPECT_EQ(cancelTimeReached(ctx), late);
        EXPECT_EQ(ctx.state.cancelRequested, late);
        EXPECT_EQ(status(), late ? c.line : "");
    }
}

TEST_F(MappingRunCancelTime, ARunStopsAfterTheRowThatPassesTheCancelTime) {
    ctx.settingsDialog.cancelTime.set("0600");
    timeOfDay(6, 0);
    points({{150, 50}, {180, 60}, {210, 50}});
    // The minute passes while the point is mapped, outside the waits (which
    // end at the cancel time themselves).
    atEvents = [&] {
        if (status().ends_with(" OK - mapped point #1\r\n")) timeOfDay(6, 1);
    };
    EXPECT_EQ(goClicked(ctx), RunOutcome::Cancelled);

    const std::string expected = "Start: 2026-03-20 06:00:00\r\nCancel time is set at 0600\r\n" + passBanner(1) +
                                 "Position #1: Az=150  Alt=50\r\n" + mappedText(1, 1) +
                                 "Current time (0601) is later than cancel time (0600)\r\n" +
                                 "\r\nMapping cancelled.\r\nEnd: " + clockText() + kCrLf;
    EXPECT_EQ(normalised(status()), normalised(expected));
    EXPECT_TRUE(ctx.points[0].done);
    EXPECT_FALSE(ctx.points[1].done);
    EXPECT_EQ(calls("Camera", "takeImage"), 1);
    EXPECT_TRUE(ctx.main.go.enabled.get());
}

// ---------------------------------------------------------------------------
// The cancel time inside a wait that would not end by itself: the wait ends
// at the cancel time as at a Stop pressed there, with the check's line.

enum class Ender { CancelTime, Stop };

struct WaitCase {
    const char* name;
    const char* faults;
    std::vector<std::pair<std::string, std::string>> simulator;
    bool waitForDome;
    const char* settle;
    const char* tail;  // the status pane after the line of the cancel time, up to "End: "
};

void PrintTo(const WaitCase& c, std::ostream* os) { *os << c.name; }

const WaitCase kWaitCases[] = {
    {"StalledSlew", "Telescope.Stall@1", {}, false, "0", "\r\nMapping cancelled.\r\n"},
    {"StalledDome", "Dome.Stall@1", {}, true, "0", "\r\nMapping cancelled.\r\n"},
    {"Settling", "", {}, false, "86400", "\r\nMapping cancelled.\r\n"},
    {"StalledExposure",
     "Camera.Stall@1",
     {},
     false,
     "0",
     "\r\nImage cancelled.\r\n\r\nMapping cancelled.\r\n\r\nMapping cancelled.\r\n"},
    {"ReadOut",
     "",
     {{"readoutSeconds", "3600"}},
     false,
     "0",
     "\r\nImage cancelled.\r\n\r\nMapping cancelled.\r\n\r\nMapping cancelled.\r\n"},
};

class MappingRunCancelTimeInAWait : public MappingRunTest,
                                    public ::testing::WithParamInterface<std::tuple<WaitCase, Ender>> {};

TEST_P(MappingRunCancelTimeInAWait, EndsTheWaitAtTheCancelTimeAsStopWouldThere) {
    // Not a structured binding: clang does not let a lambda capture one.
    const WaitCase& c = std::get<0>(GetParam());
    const Ender ender = std::get<1>(GetParam());
    for (const auto& [key, value] : c.simulator) simSetting(key, value);
    faults(c.faults);
    ctx.settings.waitForDome = c.waitForDome;
    ctx.settings.parkWhenDone = true;
    ctx.settingsDialog.settleTime.set(c.settle);
    ctx.settingsDialog.cancelTime.set(ender == Ender::CancelTime ? "0600" : "");
    // Half a minute before the first minute that is late.
    timeOfDay(6, 0);
    clock.time += std::chrono::seconds(30);
    const auto late = clock.time + std::chrono::seconds(30);
    points({{150, 50}, {180, 60}});
    long waitsAtStop = -1;
    atWait = [&] {
        if (ender == Ender::Stop && waitsAtStop < 0 && clock.time >= late) {
            waitsAtStop = waits;
            logic.stopClicked();
        }
        // Keeps a wait that nothing ends from hanging the test: two hours.
        if (waits == 72000) logic.stopClicked();
    };
    EXPECT_EQ(goClicked(ctx), RunOutcome::Cancelled);

    const std::string line =
        ender == Ender::CancelTime ? "Current time (0601) is later than cancel time (0600)\r\n" : "";
    EXPECT_THAT(status(), ::testing::EndsWith(line + c.tail + "End: 2026-03-20 06:01:00\r\n"));
    EXPECT_THAT(status(), ::testing::StartsWith("Start: 2026-03-20 06:00:30\r\n"));
    EXPECT_THAT(status(), Not(HasSubstr("Position #2")));
    EXPECT_FALSE(ctx.points[0].done);
    if (ender == Ender::Stop) {
        EXPECT_EQ(waits, waitsAtStop) << "Stop ends the wait at the poll it came in";
    }
    EXPECT_EQ(shown("Canceling...."), ender == Ender::Stop);
    // The described end of run: parked when asked, disconnected, GO again.
    EXPECT_EQ(calls("Telescope", "Park"), 1);
    EXPECT_EQ(calls("Telescope", "Disconnect"), 1);
    EXPECT_TRUE(ctx.main.go.enabled.get());
    EXPECT_FALSE(ctx.state.cancelTimeInWaits) << "the park and later commands are not cut short";
}

INSTANTIATE_TEST_SUITE_P(Waits, MappingRunCancelTimeInAWait,
                         ::testing::Combine(::testing::ValuesIn(kWaitCases),
                                            ::testing::Values(Ender::CancelTime, Ender::Stop)),
                         [](const auto& info) {
                             return std::string(std::get<0>(info.param).name) +
                                    (std::get<1>(info.param) == Ender::Stop ? "_Stop" : "_CancelTime");
                         });

// The case of the night that was lost: the second point's slew stalls, the
// cancel time passes while it waits.
TEST_F(MappingRunCancelTime, AStalledSlewEndsTheRunAtTheCancelTime) {
    faults("Telescope.Stall@3");
    ctx.settingsDialog.cancelTime.set("0600");
    timeOfDay(5, 59);
    points({{150, 50}, {180, 60}, {210, 50}});
    atWait = [&] {
        if (waits == 72000) logic.stopClicked();  // two hours: the wait did not end
    };
    EXPECT_EQ(goClicked(ctx), RunOutcome::Cancelled);

    const std::string expected = "Start: 2026-03-20 05:59:00\r\nCancel time is set at 0600\r\n" + passBanner(1) +
                                 "Position #1: Az=150  Alt=50\r\n" + mappedText(1, 1) +
                                 "Position #2: Az=180  Alt=60\r\n" +
                                 "Current time (0601) is later than cancel time (0600)\r\n" +
                                 "\r\nMapping cancelled.\r\nEnd: 2026-03-20 06:01:00\r\n";
    EXPECT_EQ(normalised(status()), normalised(expected));
    EXPECT_EQ(calls("Telescope", "Abort"), 1);
    EXPECT_TRUE(ctx.points[0].done);
    EXPECT_FALSE(ctx.points[1].done);
}

// Already past when the run starts: the first row is visited (the check
// comes after a row) and its stalled slew ends at its first poll.
TEST_F(MappingRunCancelTime, AStalledSlewWithTheCancelTimeAlreadyPastEndsAtOnce) {
    faults("Telescope.Stall@1");
    ctx.settingsDialog.cancelTime.set("0600");
    timeOfDay(6, 5);
    points({{150, 50}, {180, 60}});
    atWait = [&] {
        if (waits == 72000) logic.stopClicked();
    };
    EXPECT_EQ(goClicked(ctx), RunOutcome::Cancelled);

    EXPECT_THAT(status(), ::testing::EndsWith("Position #1: Az=150  Alt=50\r\n"
                                              "Current time (0605) is later than cancel time (0600)\r\n"
                                              "\r\nMapping cancelled.\r\nEnd: 2026-03-20 06:05:00\r\n"));
    EXPECT_EQ(waits, 1);
}

// ---------------------------------------------------------------------------
// The settling wait.

struct SettleCase {
    const char* text;
    // Text that the message line has to show at some moment of the run.
    const char* message;
    int intervalMs;  // 0: no wait
};

// Records each settling wait: its timer interval and how long it lasted.
class SettleTimerWatch : public MappingRunTest {
protected:
    SettleTimerWatch() {
        timerListener = ctx.main.settleTimer.enabled.listen([this] {
            if (ctx.main.settleTimer.enabled.get()) {
                intervals.push_back(ctx.main.settleTimer.interval.get());
                startedAt = clock.time;
            } else {
                waited.push_back(std::chrono::duration<double>(clock.time - startedAt).count());
            }
        });
    }
    ~SettleTimerWatch() override { ctx.main.settleTimer.enabled.unlisten(timerListener); }

    std::vector<int> intervals;
    std::vector<double> waited;  // seconds of fake time from start to end of each wait
    std::chrono::system_clock::time_point startedAt{};
    Listeners::Id timerListener = 0;
};

class MappingRunSettle : public SettleTimerWatch, public ::testing::WithParamInterface<SettleCase> {};

TEST_P(MappingRunSettle, SettlingTimeTextGivesItsMessageAndWait) {
    const SettleCase& c = GetParam();
    ctx.settingsDialog.settleTime.set(c.text);
    points({{150, 50}});
    EXPECT_EQ(goClicked(ctx), RunOutcome::Completed);

    EXPECT_TRUE(shown(c.message)) << c.message;
    EXPECT_EQ(ctx.state.mappedCount, 1);
    if (c.intervalMs == 0) {
        EXPECT_TRUE(intervals.empty());
    } else {
        EXPECT_EQ(intervals, std::vector<int>{c.intervalMs});
        ASSERT_EQ(waited.size(), 1u);
        EXPECT_GE(waited[0], c.intervalMs / 1000.0);
        EXPECT_LT(waited[0], c.intervalMs / 1000.0 + 0.5);
    }
}

// An empty text gets the message for text that is not a number, while 0 and negative numbers get
// the one for an invalid time. All four mean no wait.
INSTANTIATE_TEST_SUITE_P(MappingRunSettleTexts, MappingRunSettle,
                         ::testing::Values(SettleCase{"abc", "Non-numeric settling time; zero will be used.", 0},
                                           SettleCase{"", "Non-numeric settling time; zero will be used.", 0},
                                           SettleCase{"0", "Settling time invalid; zero used.", 0},
                                           SettleCase{"-3", "Settling time invalid; zero used.", 0},
                                           SettleCase{"5", "Waiting 5 seconds for mount to settle.", 5000}));

class MappingRunSettleWait : public SettleTimerWatch {};

TEST_F(MappingRunSettleWait, AFailedPointStillWaits) {
    ctx.settingsDialog.settleTime.set("5");
    faults("Telescope.SlewError@1=5");
    points({{150, 50}});
    EXPECT_EQ(goClicked(ctx), RunOutcome::Completed);

    EXPECT_EQ(intervals, std::vector<int>{5000});
    EXPECT_EQ(calls("Camera", "takeImage"), 0);
    EXPECT_FALSE(ctx.points[0].done);
}

class MappingRunPause : public SettleTimerWatch {};

TEST_F(MappingRunPause, PauseDuringTheSettlingWaitMapsThePointThenHalts) {
    ctx.settingsDialog.settleTime.set("5");
    points({{150, 50}, {180, 60}});
    bool pressed = false;
    int pauseWaits = 0;
    atWait = [&] {
        if (ctx.state.settleWaiting && !pressed) {
            pressed = true;
            logic.pauseClicked();
        }
        if (ctx.state.pauseRequested && status().ends_with(pausedBanner()) && ++pauseWaits == 3)
            logic.pauseClicked();  // Resume
    };
    EXPECT_EQ(goClicked(ctx), RunOutcome::Completed);

    const std::string expected =
        start() + "Cancel time is set at \r\n" + passBanner(1) +
        "Position #1: Az=150  Alt=50\r\nPAUSE received, completing current point...\r\n" + mappedText(1, 1) +
        pausedBanner() + "Resuming after pause.\r\n" + "Position #2: Az=180  Alt=60\r\n" + mappedText(2, 2) +
        "End mapping pass 1.\r\nMapped 2 points.\r\n\r\nMapping complete.\r\nEnd: " + clockText() + kCrLf;
    EXPECT_EQ(normalised(status()), normalised(expected));
    EXPECT_TRUE(shown("Paused; click Resume button to continue."));
    EXPECT_EQ(pauseWaits, 3);
    // The first wait ended at the press, the second ran its full time.
    ASSERT_EQ(waited.size(), 2u);
    EXPECT_LT(waited[0], 1.0);
    EXPECT_GE(waited[1], 5.0);
}

// ---------------------------------------------------------------------------
// The bounds test.

class MappingRunBounds : public SettleTimerWatch {};

TEST_F(MappingRunBounds, AnOutOfBoundsPointIsSkippedMarkedAndNotVisitedAgain) {
    ctx.settingsDialog.passes.set("2");
    ctx.settingsDialog.settleTime.set("5");
    ctx.limits.limitPoints[200][HorizonProfile::Altitude] = 10;
    points({{200, 5}, {150, 50}});
    EXPECT_EQ(goClicked(ctx), RunOutcome::Completed);

    const std::string ends = "Mapped 1 points.\r\n\r\n";
    const std::string expected = start() + "Cancel time is set at \r\n" + passBanner(1) +
                                 "Position #1: Az=200  Alt=5 - SKIP\r\n" + "Position #2: Az=150  Alt=50\r\n" +
                                 mappedText(1, 1) + "End mapping pass 1.\r\n" + ends + passBanner(2) +
                                 "End mapping pass 2.\r\n" + ends + "Mapping complete.\r\nEnd: " + clockText() + kCrLf;
    EXPECT_EQ(normalised(status()), normalised(expected));
    EXPECT_TRUE(ctx.points[0].done);
    // Only the second point was slewed to, settled and imaged.
    EXPECT_EQ(calls("Telescope", "SlewToAzAlt"), 2);
    EXPECT_EQ(intervals.size(), 1u);
    EXPECT_EQ(std::count(messageLine.begin(), messageLine.end(), "Waiting 5 seconds for mount to settle."), 1);
    EXPECT_EQ(calls("Camera", "takeImage"), 1);
    EXPECT_EQ(ctx.state.errorCount, 0);
}

// A failure outweighs the bounds in the row's state, yet the point out of
// bounds still is not settled for.
TEST_F(MappingRunBounds, AFailedPointOutOfBoundsFailsWithoutSettling) {
    ctx.settingsDialog.settleTime.set("5");
    ctx.limits.limitPoints[200][HorizonProfile::Altitude] = 10;
    faults("Telescope.GetRaDec@1");
    points({{200, 5}, {150, 50}});
    EXPECT_EQ(goClicked(ctx), RunOutcome::Completed);
    EXPECT_EQ(ctx.points[0].state, PointState::Failed);
    EXPECT_FALSE(ctx.points[0].done);
    EXPECT_EQ(ctx.state.errorCount, 1);
    EXPECT_EQ(intervals.size(), 1u);
    EXPECT_EQ(ctx.points[1].state, PointState::Mapped);
}

// The last row of the table is visited like any other: a 5001-line file
// whose only point inside the limits is its last line maps that point.
TEST_F(MappingRunBounds, TheLastLineOfA5001LineListIsMapped) {
    ctx.limits.limitPoints[200][HorizonProfile::Altitude] = 10;
    std::string text;
    for (int i = 1; i <= 5000; ++i) text += formatPointLine(i, 200, 5) + kCrLf;
    text += formatPointLine(5001, 150, 50) + kCrLf;
    writeAll(data / "long.dat", text);
    ASSERT_EQ(readNamedPointFile(ctx, data / "long.dat"), 5001);
    ctx.main.go.enabled.set(true);
    EXPECT_EQ(goClicked(ctx), RunOutcome::Completed);

    EXPECT_THAT(status(), HasSubstr("Position #5001: Az=150  Alt=50\r\n"));
    EXPECT_THAT(status(), HasSubstr("Mapped 1 points.\r\n\r\nMapping complete."));
    EXPECT_EQ(calls("Camera", "takeImage"), 1);
    EXPECT_EQ(ctx.points[5000].state, PointState::Mapped);
    EXPECT_EQ(normalisedCsv(file("vantrel2.csv")), normalisedCsv(csvHead(5000, 1) + ",<n>,,<n>,<n>,True\r\n"));
}

TEST_F(MappingRunBounds, RoundedAltitudeAndAzimuthAgainstTheLimits) {
    ctx.limits.limitPoints[100][HorizonProfile::Altitude] = 31;
    ctx.limits.azLowLimit = 10;
    ctx.limits.azHighLimit = 350;
    struct Case {
        const char* az;
        const char* alt;
        bool out;
    };
    const Case cases[] = {
        {"100", "30.5", true},                           // 30.5 rounds to 30
        {"100", "31.5", false},                          // 31.5 rounds to 32
        {"100", "31", false},                            // on the limit is inside
        {"100", "30.4", true},  {"9.5", "50", false},    // 9.5 rounds to 10
        {"9.4", "50", true},    {"350.5", "50", false},  // 350.5 rounds to 350
        {"350.6", "50", true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.az) + " / " + c.alt);
        ctx.main.statusPane.clear();
        EXPECT_EQ(checkBounds(ctx, c.az, c.alt), c.out);
        EXPECT_EQ(status(), c.out ? " - SKIP\r\n" : "\r\n");
    }
}

// The azimuth 361 is a number but raises as well. In a run such an error is not handled per row:
// it abandons the run, as BadCoordinatesWithTheHorizonCheckAbandonTheRun shows.
TEST_F(MappingRunBounds, TextsThatAreNotNumbersRaise) {
    EXPECT_THROW(checkBounds(ctx, "abc", "40"), AutomationError);
    EXPECT_THROW(checkBounds(ctx, "100", ""), AutomationError);
    EXPECT_THROW(checkBounds(ctx, "361", "40"), AutomationError);
}

// ---------------------------------------------------------------------------
// Confirm mode.

class MappingRunConfirm : public MappingRunTest {};

TEST_F(MappingRunConfirm, TheBoxComesBeforeEveryPointsImageFailedPointsToo) {
    ctx.settingsDialog.confirmEachImage.set(true);
    faults("Telescope.SlewError@1=5");
    points({{150, 50}, {180, 60}});
    std::optional<std::size_t> boxesAtFirstImage;
    atWait = [&] {
        if (!boxesAtFirstImage && calls("Camera", "takeImage") == 1) boxesAtFirstImage = modal.messages.size();
    };
    EXPECT_EQ(goClicked(ctx), RunOutcome::Completed);

    EXPECT_EQ(modal.messages, std::vector<std::string>(2, "Click OK to take image at this location."));
    ASSERT_TRUE(boxesAtFirstImage.has_value());
    EXPECT_EQ(*boxesAtFirstImage, 2u);
    EXPECT_FALSE(ctx.points[0].done);
    EXPECT_TRUE(ctx.points[1].done);
}

// ---------------------------------------------------------------------------
// Stop, closing and the error limit.

enum class Press { Stop, Close };

class MappingRunStopDuringPause : public MappingRunTest, public ::testing::WithParamInterface<Press> {};

// The pause wait ends on Stop and on closing, without Resume.
TEST_P(MappingRunStopDuringPause, ThePauseWaitEndsAndTheRunIsCancelled) {
    points({{150, 50}, {180, 60}});
    bool paused = false;
    int pauseWaits = 0;
    atEvents = [&] {
        if (!paused && status().ends_with("OK - mapped point #1\r\n")) {
            paused = true;
            logic.pauseClicked();
        }
    };
    atWait = [&] {
        if (!ctx.state.pauseRequested || !status().ends_with(pausedBanner())) return;
        ++pauseWaits;
        if (pauseWaits == 1) {
            if (GetParam() == Press::Stop) {
                logic.stopClicked();
            } else {
                logic.closing();
            }
        }
        if (pauseWaits == 50) logic.pauseClicked();  // keeps a faulty wait from hanging the test
    };
    EXPECT_EQ(goClicked(ctx), RunOutcome::Cancelled);

    EXPECT_EQ(pauseWaits, 1);
    EXPECT_THAT(status(), ::testing::EndsWith(pausedBanner() +
                                              "Position #2: \r\nMapping cancelled.\r\nEnd: " + clockText() + kCrLf));
    EXPECT_EQ(calls("Camera", "takeImage"), 1);
    EXPECT_FALSE(ctx.points[1].done);
}

INSTANTIATE_TEST_SUITE_P(MappingRunPausePresses, MappingRunStopDuringPause,
                         ::testing::Values(Press::Stop, Press::Close), [](const ::testing::TestParamInfo<Press>& info) {
                             return info.param == Press::Stop ? std::string("Stop") : std::string("Close");
                         });

class MappingRunStop : public MappingRunTest {};

TEST_F(MappingRunStop, StopWhileMappingKeepsThePointButLeavesItsRowOpen) {
    points({{150, 50}, {180, 60}});
    bool pressed = false;
    atEvents = [&] {
        if (!pressed && status().ends_with("  Img #1:")) {
            pressed = true;
            logic.stopClicked();
        }
    };
    EXPECT_EQ(goClicked(ctx), RunOutcome::Cancelled);

    const std::string expected = start() + "Cancel time is set at \r\n" + passBanner(1) +
                                 "Position #1: Az=150  Alt=50\r\n" + mappedText(1, 1) +
                                 "\r\nMapping cancelled.\r\nEnd: " + clockText() + kCrLf;
    EXPECT_EQ(normalised(status()), normalised(expected));
    EXPECT_EQ(normalisedCsv(file("vantrel2.csv")), csvHead(0, 1) + ",<n>,,<n>,<n>,True\r\n");
    EXPECT_EQ(ctx.state.mappedCount, 1);
    EXPECT_FALSE(ctx.points[0].done);
    EXPECT_TRUE(shown("Canceling...."));
    EXPECT_TRUE(ctx.main.go.enabled.get());
}

TEST_F(MappingRunStop, ClosingTheWindowDuringARunStopsIt) {
    ctx.settingsDialog.settleTime.set("5");
    points({{150, 50}, {180, 60}});
    atWait = [&] {
        if (ctx.state.settleWaiting && !ctx.state.closing) logic.closing();
    };
    EXPECT_EQ(goClicked(ctx), RunOutcome::Cancelled);

    EXPECT_THAT(status(), ::testing::EndsWith(
                              "Position #1: Az=150  Alt=50\r\n\r\nMapping cancelled.\r\nEnd: " + clockText() + kCrLf));
    EXPECT_EQ(calls("Camera", "takeImage"), 0);
    EXPECT_THAT(status(), Not(HasSubstr("Position #2")));
    EXPECT_FALSE(ctx.points[0].done);
}

// One combination of the park setting and a Stop, with the number of Park calls expected. Parking
// follows the setting alone; Stop neither causes nor prevents it.
struct ParkCase {
    int parkWhenDone;
    bool stop;
    long parks;
};

class MappingRunPark : public MappingRunTest, public ::testing::WithParamInterface<ParkCase> {};

TEST_P(MappingRunPark, ParksWhenAskedAlsoAfterStop) {
    const ParkCase& c = GetParam();
    ctx.settings.parkWhenDone = c.parkWhenDone;
    points({{150, 50}, {180, 60}});
    atEvents = [&] {
        if (c.stop && !ctx.state.cancelRequested && status().ends_with("Position #1: ")) logic.stopClicked();
    };
    EXPECT_EQ(goClicked(ctx), c.stop ? RunOutcome::Cancelled : RunOutcome::Completed);

    EXPECT_EQ(calls("Telescope", "Park"), c.parks);
    EXPECT_EQ(calls("Telescope", "Disconnect"), 1);
    EXPECT_EQ(calls("Camera", "takeImage"), c.stop ? 0 : 2);
}

INSTANTIATE_TEST_SUITE_P(MappingRunParkCases, MappingRunPark,
                         ::testing::Values(ParkCase{1, true, 1}, ParkCase{1, false, 1}, ParkCase{0, true, 0},
                                           ParkCase{0, false, 0}));

class MappingRunErrorLimit : public MappingRunTest {};

TEST_F(MappingRunErrorLimit, TheSecondCountedErrorOverALimitOfOneCancels) {
    ctx.settingsDialog.errorLimit.set("1");
    faults("Image.InsertWCS=0x800443ED");
    points({{150, 50}, {180, 60}, {210, 50}});
    EXPECT_EQ(goClicked(ctx), RunOutcome::Cancelled);

    const std::string noSolution =
        "\r\nUnable to generate an astrometric solution. May be insufficient stars or a similar problem with the "
        "image.";
    EXPECT_EQ(ctx.main.errorsPane.text(), errorEntry("Could not insert WCS for Position #1" + noSolution) +
                                              errorEntry("Could not insert WCS for Position #2" + noSolution) +
                                              "Maximum number of errors reached. Aborting.\r\n");
    EXPECT_EQ(ctx.main.errorsLabel.get(), "Errors: 2");
    EXPECT_THAT(status(), ::testing::EndsWith("Position #2: Az=180  Alt=60\r\n  Img #2: InsertWCS failure\r\n"
                                              "  ERROR - not mapped\r\n\r\nMapping cancelled.\r\nEnd: " +
                                              clockText() + kCrLf));
    EXPECT_EQ(calls("Camera", "takeImage"), 2);
}

// ---------------------------------------------------------------------------
// GO and the commands a run disables.

class MappingRunGo : public MappingRunTest {};

TEST_F(MappingRunGo, CommandsThatWouldDisturbARunAreDisabledWhileItWorks) {
    MainWindowFields& w = ctx.main;
    points({{150, 50}});
    w.mapCurrent.enabled.set(true);
    w.goToPoint.enabled.set(false);  // as before any list was chosen
    w.file_input.enabled.set(true);
    w.tools_points.enabled.set(true);
    w.tools_limits.enabled.set(true);
    w.stop.enabled.set(true);
    const std::vector<CheckField*> blocked = {&w.go.enabled,         &w.mapCurrent.enabled,   &w.goToPoint.enabled,
                                              &w.file_input.enabled, &w.tools_points.enabled, &w.tools_limits.enabled};
    const std::vector<CheckField*> live = {&w.pause.enabled, &w.stop.enabled, &w.exit.enabled,
                                           &w.options_settings.enabled};
    int seen = 0;
    bool allBlocked = true;
    bool allLive = true;
    // Up to the end-of-run lines; the test below covers those.
    atEvents = [&] {
        if (!ctx.state.busy || status().find("Mapping complete.") != std::string::npos) return;
        ++seen;
        for (CheckField* item : blocked) allBlocked = allBlocked && !item->get();
        for (CheckField* item : live) allLive = allLive && item->get();
    };
    EXPECT_EQ(goClicked(ctx), RunOutcome::Completed);

    EXPECT_GT(seen, 0);
    EXPECT_TRUE(allBlocked);
    EXPECT_TRUE(allLive);
    std::vector<bool> after;
    for (CheckField* item : blocked) after.push_back(item->get());
    EXPECT_EQ(after, (std::vector<bool>{true, true, false, true, true, true}));
    EXPECT_FALSE(ctx.state.busy);
}

// The closing lines let events run: GO pressed there must not start a
// second run inside this one.
TEST_F(MappingRunGo, GoStaysDisabledUntilTheRunHasEnded) {
    points({{150, 50}});
    std::vector<std::string> goLiveAt;
    atEvents = [&] {
        if (ctx.state.busy && ctx.main.go.enabled.get()) goLiveAt.push_back(status());
    };
    EXPECT_EQ(goClicked(ctx), RunOutcome::Completed);

    EXPECT_TRUE(goLiveAt.empty()) << "GO enabled during the run; status then:\n" << goLiveAt.front();
    EXPECT_TRUE(ctx.main.go.enabled.get());
}

// With no limits set yet, GO applies them itself before the run and switches the horizon check on,
// even though it was off.
TEST_F(MappingRunGo, AppliesTheLimitsWhenNeverSet) {
    ctx.limits.limitsSet = false;
    ctx.limits.horizonCheck = false;
    points({{150, 50}});
    EXPECT_EQ(goClicked(ctx), RunOutcome::Completed);
    EXPECT_TRUE(shown("Setting your limits, if any."));
    EXPECT_TRUE(shown("Starting mapping run."));
    EXPECT_TRUE(ctx.limits.limitsSet);
    EXPECT_TRUE(ctx.limits.horizonCheck);
}

TEST_F(MappingRunGo, BadCoordinatesWithTheHorizonCheckAbandonTheRun) {
    points({{150, 50}, {180, 60}});
    ctx.points[0].line.replace(22, 11, "        abc");
    EXPECT_EQ(goClicked(ctx), RunOutcome::Abandoned);

    // The coordinate handler reports the line, then checkBounds fails on it.
    EXPECT_EQ(ctx.main.errorsPane.text(), errorEntry("Bad coordinates Position #1"));
    EXPECT_EQ(modal.messages, std::vector<std::string>{kBox + "13: Type mismatch\r\nContext: Checking for out of "
                                                              "bounds condition - alt lower limit."});
    EXPECT_THAT(status(), ::testing::EndsWith("Position #1:  Bad coordinates"));
    EXPECT_TRUE(ctx.main.go.enabled.get());
    EXPECT_EQ(calls("Telescope", "SlewToAzAlt"), 0);
}

// A blank line has no position number: the error box abandons the run, first
// under the loop's own handler, later under performRun's.
struct BlankCase {
    // Counted from 0, so it is also the number of points imaged before the blank line is met.
    int blankRow;
    long disconnects;  // performRun's own handler ends it without disconnecting
};

class MappingRunAbandoned : public MappingRunTest, public ::testing::WithParamInterface<BlankCase> {};

TEST_P(MappingRunAbandoned, ABlankLineGivesTheErrorBoxAndGoComesBack) {
    const int blank = GetParam().blankRow;
    points({{150, 50}, {180, 60}, {210, 50}});
    ctx.points[blank].line = "";
    EXPECT_EQ(goClicked(ctx), RunOutcome::Abandoned);

    EXPECT_EQ(modal.messages, std::vector<std::string>{kBox + "13: Type mismatch\r\nContext: Processing position #" +
                                                       std::to_string(blank)});
    EXPECT_TRUE(ctx.main.go.enabled.get());
    EXPECT_THAT(status(), Not(HasSubstr("Mapping complete.")));
    EXPECT_THAT(status(), Not(HasSubstr("End: ")));
    EXPECT_EQ(calls("Camera", "takeImage"), blank);
    EXPECT_EQ(calls("Telescope", "Disconnect"), GetParam().disconnects);
}

// A blank first row ends the run under the loop's handler, with one disconnect; a blank second row
// ends it under performRun's, with none.
INSTANTIATE_TEST_SUITE_P(MappingRunBlankRows, MappingRunAbandoned, ::testing::Values(BlankCase{0, 1}, BlankCase{1, 0}),
                         [](const ::testing::TestParamInfo<BlankCase>& info) {
                             return info.param.blankRow == 0 ? std::string("BeforeAnyPoint")
                                                             : std::string("AfterAPoint");
                         });

TEST_F(MappingRunGo, AnExposureTextThatIsNotANumberAbandonsTheRun) {
    // A text that is not a number turns into "10" as it is typed; an empty one stays.
    ctx.main.exposure.set("");
    points({{150, 50}});
    EXPECT_EQ(goClicked(ctx), RunOutcome::Abandoned);

    // The last status line's log write names the step.
    EXPECT_EQ(modal.messages, std::vector<std::string>{kBox +
                                                       "13: Type mismatch\r\nContext: Attempting to write to "
                                                       "log file: " +
                                                       dataFolder() + "vantrel2.log"});
    EXPECT_EQ(status(), start() + "Cancel time is set at \r\n");
    EXPECT_TRUE(ctx.main.go.enabled.get());
    EXPECT_EQ(calls("Camera", "takeImage"), 0);
}

}  // namespace
}  // namespace vantrel::test
