// Faults of a real INDI server under a run: the server or one of its drivers
// killed in the middle of a slew or an exposure, and a camera that sends a
// bad image. The run reports the failure, ends by itself within the
// program's own time limits, leaves its files whole, and the next GO, once
// the observatory is back, connects and maps.
#include "config/Output.h"
#include "indi/CameraImage.h"
#include "indi/FitsBlob.h"
#include "indi/IndiErrors.h"
#include "indiserver/IndiRunFixture.h"
#include "run/RunJournal.h"
#include "support/RunFilesWhole.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <csignal>
#include <functional>
#include <optional>
#include <set>

#ifndef FAKE_CAMERA_DRIVER
#error "FAKE_CAMERA_DRIVER: the path of the test camera driver"
#endif

namespace vantrel::test {
namespace {

using ::testing::HasSubstr;

constexpr double kExposureSeconds = 5;

std::string errorNumber(std::int32_t number) { return "ERROR #" + std::to_string(number) + ":"; }

// A run whose GO goes through the window's handler, with the list read from
// a file so that it keeps a run journal. Once a fault is made, the run must
// end by itself within the longest wait the program has for one step (an
// image after its exposure); past that it is stopped and counts as hung.
class FaultedRun : public IndiRunFixture {
protected:
    using IndiRunFixture::IndiRunFixture;

    void SetUp() override {
        IndiRunFixture::SetUp();
        if (IsSkipped() || HasFatalFailure()) return;
        points({{100, 55}, {220, 60}});
        bindJournal(ctx, data / "night.dat", 2);
        journalPath = ctx.journal.path;  // the context lets go of it once the list is done
        ctx.main.exposure.set(formatNumber(kExposureSeconds));
        // A point that fails is tried again in the second pass.
        ctx.settingsDialog.passes.set("2");
    }

    RunOutcome go(const std::function<void()>& fault = {}) {
        faultAt.reset();
        hung = false;
        atEachWait = [&] {
            if (!faultAt && fault) fault();
            if (faultAt && session().seconds() - *faultAt > kEndWithinSeconds) {
                hung = true;
                logic.stopClicked();
            }
        };
        modal.messages.clear();
        RunOutcome outcome = RunOutcome::Abandoned;
        runGuarded(ctx, [&] { outcome = goClicked(ctx); });
        atEachWait = nullptr;
        return outcome;
    }
    void faultMade() { faultAt = session().seconds(); }

    // Reported, ended, GO live again, files whole, nothing mapped, no image.
    void expectEndedByTheFailure(const std::string& reported) {
        EXPECT_FALSE(hung) << "the run did not end by itself";
        EXPECT_THAT(ctx.main.errorsPane.text() + (modal.messages.empty() ? "" : modal.messages.front()),
                    HasSubstr(reported));
        EXPECT_FALSE(ctx.state.busy);
        EXPECT_TRUE(ctx.main.go.enabled.get()) << "GO stays disabled";
        EXPECT_EQ(ctx.state.mappedCount, 0);
        EXPECT_THAT(images(), ::testing::IsEmpty());
        expectRunFilesWhole(dataFolder(), ctx.main.statusPane.text());
        const JournalReading journal = expectJournalWhole(journalPath, 2);
        std::set<int> rows;
        for (const JournalEntry& entry : journal.entries) {
            EXPECT_EQ(entry.outcome, PointState::Failed) << "row " << entry.row;
            rows.insert(entry.row);
        }
        EXPECT_EQ(rows, (std::set<int>{0, 1})) << "a row's outcome is missing from the journal";
    }

    static constexpr double kEndWithinSeconds = kExposureSeconds + indi::kImageWaitSeconds + 15;
    std::string journalPath;
    std::optional<double> faultAt;
    bool hung = false;
};

// Where in the first visit the fault comes.
enum class During { Slew, Exposure };

struct ServerFault {
    const char* name;
    During during;
    const char* driver;  // the driver killed; none: the server itself
    const char* device;  // the driver's device
};

void PrintTo(const ServerFault& fault, std::ostream* os) { *os << fault.name; }

class ServerFaultTest : public FaultedRun, public ::testing::WithParamInterface<ServerFault> {
protected:
    // A second into the first slew or exposure.
    bool momentCame() {
        if (GetParam().during == During::Slew) {
            const auto& move = session().mount.move;
            return move && session().seconds() - move->startSeconds > 1;
        }
        const auto& exposure = session().camera.exposure;
        return exposure && session().seconds() - exposure->startSeconds > 1;
    }
};

TEST_P(ServerFaultTest, TheRunReportsTheLossEndsAndTheNextGoMaps) {
    const ServerFault& fault = GetParam();
    pid_t killed = 0;
    const RunOutcome outcome = go([&] {
        if (!momentCame()) return;
        faultMade();
        if (!fault.driver) {
            server.crash();
        } else if ((killed = server.driverPid(fault.driver)) != 0) {
            kill(killed, SIGKILL);
        }
    });
    ASSERT_TRUE(faultAt) << "the fault never came; outcome " << static_cast<int>(outcome);
    if (fault.driver) {
        ASSERT_NE(killed, 0) << fault.driver << " was not running";
    }
    expectEndedByTheFailure(errorNumber(indi::indierr::NotConnected));
    const std::string lost = "the connection to the INDI server at " + session().settings().host + ":" +
                             std::to_string(session().settings().port) + " was lost";
    EXPECT_THAT(ctx.main.errorsPane.text(),
                HasSubstr(fault.device ? lost + " when it removed device \"" + fault.device + "\" (its driver ended)"
                                       : lost + "; call Connect to connect again."));

    // The observatory back as its owner would bring it: the server started
    // again, or the driver the server started again set up anew.
    if (fault.driver) {
        ASSERT_TRUE(server.waitForProperty(std::string(fault.device) + ".CONNECTION.CONNECT", "Off"))
            << server.logText();
        EXPECT_NE(server.driverPid(fault.driver), killed);
        ASSERT_NO_FATAL_FAILURE(setUpDevices());
    } else {
        server.stop();
        ASSERT_NO_FATAL_FAILURE(startObservatory());
    }
    EXPECT_EQ(go(), RunOutcome::Completed) << ctx.main.errorsPane.text();
    EXPECT_TRUE(modal.messages.empty()) << modal.messages.front();
    EXPECT_EQ(ctx.state.mappedCount, 2) << ctx.main.errorsPane.text();
    const JournalReading journal = expectJournalWhole(journalPath, 2);
    EXPECT_TRUE(journal.finished);
}

INSTANTIATE_TEST_SUITE_P(
    Kills, ServerFaultTest,
    ::testing::Values(ServerFault{"ServerDuringSlew", During::Slew, nullptr, nullptr},
                      ServerFault{"ServerDuringExposure", During::Exposure, nullptr, nullptr},
                      ServerFault{"MountDriverDuringSlew", During::Slew, "indi_simulator_telescope",
                                  kTelescopeSimulator},
                      ServerFault{"CameraDriverDuringExposure", During::Exposure, "indi_simulator_ccd", kCcdSimulator}),
    [](const ::testing::TestParamInfo<ServerFault>& info) { return std::string(info.param.name); });

// The test camera driver, with the mount simulator: its TEST_IMAGE switch
// picks the image the next exposure sends.
struct ImageCase {
    const char* kind;
    std::size_t savedBytes;  // 0: refused
};

void PrintTo(const ImageCase& c, std::ostream* os) { *os << c.kind; }

class CameraImageFaultTest : public FaultedRun, public ::testing::WithParamInterface<ImageCase> {
protected:
    CameraImageFaultTest() : FaultedRun({{"indi_simulator_telescope", FAKE_CAMERA_DRIVER}, "Fake Camera", ""}) {}
};

TEST_P(CameraImageFaultTest, AnImageIsSavedWholeOrRefusedWithNothingWritten) {
    ASSERT_TRUE(server.setProperty(std::string("Fake Camera.TEST_IMAGE.") + GetParam().kind + "=On").ok());
    ASSERT_TRUE(server.waitForProperty(std::string("Fake Camera.TEST_IMAGE.") + GetParam().kind, "On"));
    points({{100, 55}});
    bindJournal(ctx, data / "night.dat", 1);
    journalPath = ctx.journal.path;
    ctx.settingsDialog.passes.set("1");
    // The image is the fault: the run must end within the bound from the exposure's start.
    go([&] {
        if (session().camera.exposure) faultMade();
    });
    if (GetParam().savedBytes) {
        ASSERT_THAT(images(), ::testing::ElementsAre("MAP.00000001.FIT"));
        const std::string saved = readAll(imageFolder() + "MAP.00000001.FIT");
        EXPECT_EQ(saved.size(), GetParam().savedBytes);
        EXPECT_EQ(fitsBlobProblem(saved.data(), saved.size(), kDefaultBlobLimitBytes), "");
        return;
    }
    EXPECT_THAT(ctx.main.errorsPane.text(), HasSubstr(errorNumber(kImageRefused)));
    EXPECT_THAT(ctx.main.errorsPane.text(), HasSubstr("nothing was written"));
    EXPECT_FALSE(hung);
    EXPECT_FALSE(ctx.state.busy);
    EXPECT_TRUE(ctx.main.go.enabled.get());
    EXPECT_THAT(images(), ::testing::IsEmpty());
    expectRunFilesWhole(dataFolder(), ctx.main.statusPane.text());
    const JournalReading journal = expectJournalWhole(journalPath, 1);
    ASSERT_EQ(journal.entries.size(), 1u);
    EXPECT_EQ(journal.entries[0].outcome, PointState::Failed);
}

INSTANTIATE_TEST_SUITE_P(Images, CameraImageFaultTest,
                         // indiserver passes on no more of a driver's image than it announced:
                         // of the oversized one, the whole image before the excess.
                         ::testing::Values(ImageCase{"GOOD", 11520}, ImageCase{"NOT_FITS", 0},
                                           ImageCase{"TRUNCATED", 0}, ImageCase{"OVERSIZED", 11520}),
                         [](const ::testing::TestParamInfo<ImageCase>& info) { return std::string(info.param.kind); });

}  // namespace
}  // namespace vantrel::test
