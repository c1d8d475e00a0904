#include "web/core/StopState.h"

#include <gtest/gtest.h>
#include <memory>
#include <vector>

namespace tw {
namespace {

TEST(StopState, SetCutsTheInnermostWaitAndEachWaitGetsItsOwnCutBack) {
    StopState stop;
    std::vector<const char*> cuts;
    stop.Set(); // nothing under way: only the flag
    EXPECT_TRUE(stop.IsSet());
    stop.Clear();
    {
        const auto download = stop.CutWith([&] { cuts.push_back("download"); });
        {
            const auto pause = stop.CutWith([&] { cuts.push_back("pause"); });
            stop.Set();
        }
        stop.Set();
    }
    stop.Set();
    EXPECT_EQ(cuts, (std::vector<const char*>{"pause", "download"}));
    EXPECT_TRUE(stop.IsSet());
}

TEST(StopState, ACutMayEndTheWaitThatInstalledIt) {
    StopState stop;
    int cuts = 0;
    std::unique_ptr<StopState::CutScope> wait;
    wait = std::make_unique<StopState::CutScope>(stop, [&] {
        ++cuts;
        wait.reset(); // the wait returns from inside its own cut
    });
    stop.Set();
    EXPECT_EQ(cuts, 1);
    EXPECT_EQ(wait, nullptr);
    stop.Set();
    EXPECT_EQ(cuts, 1);
}

} // namespace
} // namespace tw
