#include "web/core/RunControl.h"

#include <functional>
#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace tw {
namespace {

// A run button whose hooks write what they do into a log.
struct Button {
    NetworkBusy network;
    StopState stop;
    std::vector<std::string> log;
    RunControl control{"Gather Data", network, stop,
                       RunControl::Hooks{[this](const std::string& caption) { log.push_back("caption " + caption); },
                                         [this] { log.push_back("starts"); }, [this] { log.push_back("ends"); }}};
};

TEST(RunControl, EveryWayARunGoesShowsStopOnceAndGivesTheButtonBackOnce) {
    struct Case {
        const char* name;
        std::function<void(Button&, RunControl::Run&)> during;
        bool endNormally;
        std::vector<std::string> log;
        bool stopSet;
    };
    const std::vector<std::string> start = {"starts", "caption Stop"};
    const auto with = [&start](std::vector<std::string> rest) {
        std::vector<std::string> all = start;
        all.insert(all.end(), rest.begin(), rest.end());
        return all;
    };
    const Case cases[] = {
        {"runs to its end", {}, true, with({"caption Gather Data", "ends"}), false},
        {"Stop pressed", [](Button& b, RunControl::Run&) { b.control.Stop(); }, true,
         with({"caption Gather Data", "ends"}), true},
        {"stops itself",
         [](Button& b, RunControl::Run&) {
             b.stop.Set();
             b.control.ShowStopped();
         },
         true, with({"caption Gather Data", "ends"}), true},
        {"a failure leaves the handler", {}, false, with({"caption Gather Data", "ends"}), false},
    };
    for (const auto& c : cases) {
        Button b;
        b.stop.Set();
        {
            auto run = b.control.TryBegin();
            ASSERT_TRUE(run) << c.name;
            EXPECT_FALSE(b.control.Stoppable()) << c.name;
            run->Go();
            EXPECT_TRUE(b.control.Stoppable()) << c.name;
            EXPECT_FALSE(b.stop.IsSet()) << c.name;
            if (c.during) {
                c.during(b, *run);
                EXPECT_FALSE(b.control.Stoppable()) << c.name;
                // Stopped, the run still holds the network until it winds down.
                EXPECT_FALSE(b.control.TryBegin()) << c.name;
            }
            if (c.endNormally)
                run->End();
        }
        EXPECT_EQ(b.log, c.log) << c.name;
        EXPECT_EQ(b.stop.IsSet(), c.stopSet) << c.name;
        EXPECT_FALSE(b.control.Stoppable()) << c.name;
        EXPECT_FALSE(b.network.Busy()) << c.name;
    }
}

TEST(RunControl, AStartGivenUpChangesNothingAndABusyNetworkRefusesOne) {
    Button b;
    b.stop.Set();
    {
        auto run = b.control.TryBegin();
        ASSERT_TRUE(run);
        EXPECT_TRUE(b.network.Busy());
    }
    EXPECT_TRUE(b.log.empty());
    EXPECT_TRUE(b.stop.IsSet());
    EXPECT_FALSE(b.network.Busy());

    const auto other = b.network.TryBegin();
    EXPECT_FALSE(b.control.TryBegin());
    EXPECT_TRUE(b.log.empty());
}

TEST(RunControl, StopCutsTheWaitUnderWay) {
    Button b;
    auto run = b.control.TryBegin();
    ASSERT_TRUE(run);
    run->Go();
    int cuts = 0;
    const auto download = b.stop.CutWith([&cuts] { ++cuts; });
    b.control.Stop();
    EXPECT_EQ(cuts, 1);
    EXPECT_TRUE(b.stop.IsSet());
}

} // namespace
} // namespace tw
