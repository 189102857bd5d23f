/*
 * Presses GO once over three reachable points, with no faults scripted, and checks that a single
 * pass maps them, marks their rows done, enables GO again and shows no message box.
 */
#include "support/RunFixture.h"

#include <gmock/gmock.h>

namespace vantrel::test {
namespace {

class MappingRunSmoke : public RunFixture {};

TEST_F(MappingRunSmoke, ThreeGoodPointsAreMappedInOnePass) {
    points({{150, 50}, {180, 60}, {210, 50}});
    EXPECT_EQ(goClicked(ctx), RunOutcome::Completed);
    EXPECT_EQ(ctx.state.mappedCount, 3);
    EXPECT_THAT(ctx.main.txtStatus.text(), ::testing::HasSubstr("Mapping complete.\r\n"));
    EXPECT_TRUE(ctx.myPoints[0].done && ctx.myPoints[1].done && ctx.myPoints[2].done);
    EXPECT_TRUE(ctx.main.Command2.enabled.get());
    EXPECT_TRUE(modal.messages.empty()) << modal.messages.front();
}

}  // namespace
}  // namespace vantrel::test
