// A thousand scene switches, each scene left with work pending: nothing the
// scenes made outlives them. At every return to the level map the live
// nodes, textures, touch listeners, bridge selectors, actions, and the
// renderer's pictures decoded ahead and its decoder threads are what they were
// at the first return; the sanitizer build checks for leaks at exit.
#include <gtest/gtest.h>

#include "Soak.h"

TEST(Soak, AThousandSwitchesWithWorkPendingLeaveNothingBehind) {
    Soak soak;
    std::string why;
    ASSERT_TRUE(soak.round(why)) << why;
    const LiveCounts baseline = soak.count();
    EXPECT_GT(baseline.nodes, 0u);
    int rounds = 1;
    while (soak.switches() < 1000) {
        ASSERT_TRUE(soak.round(why)) << "round " << rounds << ": " << why;
        ++rounds;
        const LiveCounts now = soak.count();
        ASSERT_EQ(now, baseline) << "after " << soak.switches() << " switches: " << describe(now)
                                 << "; at the first return: " << describe(baseline);
    }
}
