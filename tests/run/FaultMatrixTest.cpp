// Every member of every observatory object a run uses, made to fail through
// the simulator's scripted faults, on its first call and on every call: the
// run reports it, ends, and leaves its files whole. Stalls of the mount, the
// dome and the camera are ended by Stop; a stalled exposure whose wait fails
// is aborted and costs the run one point.
#include "config/Output.h"
#include "settings/FilterList.h"
#include "sim/FaultScript.h"
#include "support/RunFilesWhole.h"
#include "support/RunFixture.h"

#include <gmock/gmock.h>

namespace vantrel::test {
namespace {

using ::testing::ElementsAreArray;

// The members a two-pass run with dome, park and filters calls, as the
// simulator counts them.
const std::vector<std::string> kMembersOfARun = {
    "camera.autosaveon",
    "camera.autosaveprefix",
    "camera.binx",
    "camera.biny",
    "camera.connect",
    "camera.exposurestatus",
    "camera.exposuretime",
    "camera.filterindexzerobased",
    "camera.frame",
    "camera.heightinpixels",
    "camera.imagereduction",
    "camera.isexposurecomplete",
    "camera.lasynchronous",
    "camera.series",
    "camera.subframe",
    "camera.subframebottom",
    "camera.subframeleft",
    "camera.subframeright",
    "camera.subframetop",
    "camera.takeimage",
    "camera.widthinpixels",
    "dome.connect",
    "dome.daz",
    "dome.del",
    "dome.disconnect",
    "dome.getazel",
    "dome.isslewcomplete",
    "image.attachtoactive",
    "image.attachtoactiveimager",
    "image.insertwcs",
    "image.northangle",
    "image.path",
    "image.save",
    "image.scaleinarcsecondsperpixel",
    "image.wcsarray",
    "image.xytoradec",
    "telescope.asynchronous",
    "telescope.connect",
    "telescope.dalt",
    "telescope.daz",
    "telescope.ddec",
    "telescope.disconnect",
    "telescope.dra",
    "telescope.getazalt",
    "telescope.getlastslewerror",
    "telescope.getradec",
    "telescope.isslewcomplete",
    "telescope.park",
    "telescope.slewtoazalt",
    "thesky.automap",
    "thesky.connect",
    "thesky.disconnect",
};

class FaultMatrixRun : public RunFixture {
protected:
    FaultMatrixRun() {
        // Every part of a run that calls the observatory: two passes, dome,
        // park, a filter wheel, subframes and the north-angle check.
        ctx.settingsDialog.passes.set("2");
        ctx.settings.waitForDome = true;
        ctx.settings.parkWhenDone = true;
        ctx.settings.checkNorthAngle = true;
        ctx.settings.northAngleLimit = 360;
        stored("myAllowSubFrames", "1");
        simSetting("filters", "L,R,G");
        restartSimulator();
        loadFilterList(ctx);
        // A run that never ends would still meet this and be stopped.
        atWait = [this] {
            if (waits == kHangWaits) {
                hung = true;
                logic.stopClicked();
            }
        };
    }

    // GO as the window's handler runs it: a failure that reaches the handler
    // shows the standard error box.
    RunOutcome run() {
        points({{150, 50}, {210, 45}});
        RunOutcome outcome = RunOutcome::Abandoned;
        runGuarded(ctx, [&] { outcome = goClicked(ctx); });
        return outcome;
    }

    void expectFilesWhole() { expectRunFilesWhole(dataFolder(), ctx.main.statusPane.text()); }

    static constexpr long kHangWaits = 200000;
    bool hung = false;
};

TEST_F(FaultMatrixRun, MembersUsedByARunAreTheTable) {
    restartSimulator();  // count the run's calls only
    EXPECT_EQ(run(), RunOutcome::Completed);
    EXPECT_THAT(world().faults().calledMembers(), ElementsAreArray(kMembersOfARun));
    EXPECT_TRUE(modal.messages.empty());
    expectFilesWhole();
}

enum class FailOn { FirstCall, EveryCall };

struct MemberFault {
    std::string member;
    FailOn when;
};

void PrintTo(const MemberFault& f, std::ostream* os) { *os << f.member << (f.when == FailOn::FirstCall ? "@1" : ""); }

class FaultMatrix : public FaultMatrixRun, public ::testing::WithParamInterface<MemberFault> {};

TEST_P(FaultMatrix, RunReportsTheFailureEndsAndKeepsItsFilesWhole) {
    const MemberFault& fault = GetParam();
    useFaults(fault.member + (fault.when == FailOn::FirstCall ? "@1" : "") + "=0x80040999");
    const RunOutcome outcome = run();
    EXPECT_FALSE(hung) << "the run went on without end";
    EXPECT_GE(world().faults().calls(fault.member.substr(0, fault.member.find('.')),
                                     fault.member.substr(fault.member.find('.') + 1)),
              1);
    const bool reported = !modal.messages.empty() || !ctx.main.errorsPane.text().empty();
    EXPECT_TRUE(reported) << "no box and no errors-pane line; outcome " << static_cast<int>(outcome);
    EXPECT_FALSE(ctx.state.busy);
    EXPECT_TRUE(ctx.main.go.enabled.get()) << "GO stays disabled";
    expectFilesWhole();
    // Each failed wait for an exposure aborts it; nothing else does.
    const bool waitMember = fault.member == "camera.isexposurecomplete" || fault.member == "camera.exposurestatus";
    const long failedWaits = !waitMember                       ? 0
                             : fault.when == FailOn::FirstCall ? 1
                                                               : calls("Camera", fault.member.substr(7).c_str());
    EXPECT_EQ(calls("Camera", "Abort"), failedWaits);

    // The observatory works again once the fault is gone.
    modal.messages.clear();
    useFaults("");
    EXPECT_EQ(run(), RunOutcome::Completed);
}

std::vector<MemberFault> everyMemberTwice() {
    std::vector<MemberFault> faults;
    for (const std::string& member : kMembersOfARun)
        for (FailOn when : {FailOn::FirstCall, FailOn::EveryCall}) faults.push_back({member, when});
    return faults;
}

INSTANTIATE_TEST_SUITE_P(EveryMember, FaultMatrix, ::testing::ValuesIn(everyMemberTwice()),
                         [](const ::testing::TestParamInfo<MemberFault>& info) {
                             std::string name = info.param.member;
                             name[name.find('.')] = '_';
                             return name + (info.param.when == FailOn::FirstCall ? "_first" : "_every");
                         });

// The camera stalls on the third exposure of a plain three-pass run over 30
// points and the wait for it fails: the exposure is aborted, the later ones
// are taken, and the point is mapped in a later pass.
class StalledCamera : public RunFixture {};

TEST_F(StalledCamera, AnExposureWhoseWaitFailsCostsOnePoint) {
    ctx.settingsDialog.passes.set("3");
    // Each exposure (5 s and the read-out) is done by its second poll, so the
    // fifth poll is the first of the stalled exposure.
    stepSeconds = 10;
    useFaults("Camera.Stall@3;Camera.IsExposureComplete@5");
    std::vector<std::pair<double, double>> thirty;
    for (int i = 0; i < 30; ++i) thirty.emplace_back(100 + 5 * i, 35 + 10 * (i % 4));
    points(thirty);
    bool hung = false;
    atWait = [&] {
        if (waits == 100000) hung = true, logic.stopClicked();
    };
    EXPECT_EQ(goClicked(ctx), RunOutcome::Completed);

    EXPECT_FALSE(hung);
    EXPECT_GE(ctx.state.mappedCount, 29);
    const std::string errors = ctx.main.errorsPane.text();
    EXPECT_THAT(errors, ::testing::HasSubstr("Error taking image.\r\nError occurredWaiting for exposure to complete."
                                             "\r\nDetails: \r\n  ERROR #-2147467259: Simulated fault: "
                                             "Camera.IsExposureComplete call 5\r\n"));
    EXPECT_EQ(errors.find("Error taking image."), errors.rfind("Error taking image.")) << errors;
    EXPECT_EQ(calls("Camera", "Abort"), 1);
    expectRunFilesWhole(dataFolder(), ctx.main.statusPane.text());
}

// A device that never finishes its move or exposure: Stop ends the run.
class StallMatrix : public FaultMatrixRun, public ::testing::WithParamInterface<const char*> {};

TEST_P(StallMatrix, StopEndsAStalledRun) {
    useFaults(std::string(GetParam()) + ".Stall@1");
    atWait = [this] {
        if (waits == 2000) logic.stopClicked();
        if (waits == kHangWaits) hung = true, logic.stopClicked();
    };
    EXPECT_EQ(run(), RunOutcome::Cancelled);
    EXPECT_FALSE(hung);
    EXPECT_THAT(ctx.main.statusPane.text(), ::testing::HasSubstr("Mapping cancelled."));
    EXPECT_TRUE(ctx.main.go.enabled.get());
    expectFilesWhole();
}

INSTANTIATE_TEST_SUITE_P(Devices, StallMatrix, ::testing::Values("Telescope", "Dome", "Camera"));

}  // namespace
}  // namespace vantrel::test
