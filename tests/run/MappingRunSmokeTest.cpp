#include "support/RunFixture.h"

#include <gmock/gmock.h>

namespace vantrel::test {
namespace {

class MappingRunSmoke : public RunFixture {};

TEST_F(MappingRunSmoke, ThreeGoodPointsAreMappedInOnePass) {
    points({{150, 50}, {180, 60}, {210, 50}});
    EXPECT_EQ(goClicked(ctx), RunOutcome::Completed);
    EXPECT_EQ(ctx.state.mappedCount, 3);
    EXPECT_THAT(ctx.main.statusPane.text(), ::testing::HasSubstr("Mapping complete.\r\n"));
    EXPECT_TRUE(ctx.points[0].done && ctx.points[1].done && ctx.points[2].done);
    EXPECT_TRUE(ctx.main.go.enabled.get());
    EXPECT_TRUE(modal.messages.empty()) << modal.messages.front();
}

}  // namespace
}  // namespace vantrel::test
