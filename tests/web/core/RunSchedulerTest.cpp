#include "web/core/RunScheduler.h"
#include "tests/support/FakeClock.h"

#include <functional>
#include <gtest/gtest.h>
#include <set>
#include <string>
#include <vector>

namespace tw {
namespace {

using test::FakeClock;

// Records what the scheduler asks, as "t=130 start 3", and answers Wanted
// and Start as a test sets them.
class FakeRequests : public RunRequests {
public:
    explicit FakeRequests(const FakeClock& clock) : clock_(clock) {}

    std::vector<std::string> log;
    std::vector<std::size_t> started;
    std::vector<std::size_t> cut;
    std::set<std::size_t> unwanted;
    std::set<std::size_t> failToStart;
    int drained = 0;
    std::function<void(std::size_t)> onStart;

    bool Wanted(std::size_t job) override { return !unwanted.count(job); }
    bool Start(std::size_t job) override {
        if (failToStart.count(job))
            return false;
        started.push_back(job);
        log.push_back("t=" + std::to_string(clock_.NowMs()) + " start " + std::to_string(job));
        if (onStart)
            onStart(job);
        return true;
    }
    void Cut(std::size_t job) override { cut.push_back(job); }
    void Drained() override { ++drained; }

private:
    const FakeClock& clock_;
};

class RunSchedulerTest : public ::testing::Test {
protected:
    enum class Order { OneAtATime, SourcesSideBySide };
    void Make(std::vector<SourcePace> sources, Order order) {
        scheduler.reset();
        RunLanes lanes =
            order == Order::OneAtATime ? RunLanes::OneAtATime(sources.size()) : RunLanes::SideBySide(sources);
        scheduler = std::make_unique<RunScheduler>(std::move(sources), std::move(lanes), clock, requests, 7);
    }
    // Ends job at time ms.
    void EndAt(std::int64_t ms, std::size_t job) {
        clock.AdvanceTo(ms);
        scheduler->Ended(job);
    }

    FakeClock clock;
    FakeRequests requests{clock};
    std::unique_ptr<RunScheduler> scheduler;
};

using Log = std::vector<std::string>;

// Three engines asked row after row, as "Gather Data" always has: one
// request at a time, and a source's pause counted from the end of the
// request before, whichever source that went to.
TEST_F(RunSchedulerTest, OneAtATimeKeepsTheOrderAddedAndPacesEachSourceFromTheLastEnd) {
    Make({{100, 0, 4}, {0, 0, 1}, {50, 0, 1}}, Order::OneAtATime);
    for (int row = 0; row < 2; ++row)
        for (std::size_t engine = 0; engine < 3; ++engine)
            scheduler->Add(engine);
    scheduler->Go();
    EXPECT_EQ(scheduler->InFlight(), 1) << "a source's concurrency has no say one at a time";
    EndAt(10, 0);
    EndAt(20, 1);
    EndAt(30, 2);
    EXPECT_EQ(clock.alarm, 130);
    clock.AdvanceTo(129);
    EXPECT_EQ(requests.started.size(), 3u);
    EndAt(140, 3);
    EndAt(150, 4);
    EndAt(300, 5);
    EXPECT_EQ(requests.log,
              (Log{"t=0 start 0", "t=10 start 1", "t=20 start 2", "t=130 start 3", "t=140 start 4", "t=200 start 5"}));
    EXPECT_EQ(requests.drained, 1);
    EXPECT_EQ(scheduler->Answered(), 6);
    EXPECT_EQ(scheduler->Planned(), 6);
}

TEST_F(RunSchedulerTest, SideBySideFillsEverySourcesPlacesAndEachEndStartsThatSourcesNext) {
    Make({{0, 0, 4}, {0, 0, 4}, {0, 0, 4}}, Order::SourcesSideBySide);
    for (int row = 0; row < 10; ++row)
        for (std::size_t engine = 0; engine < 3; ++engine)
            scheduler->Add(engine);
    scheduler->Go();
    ASSERT_EQ(requests.started.size(), 12u);
    EXPECT_EQ(scheduler->InFlight(), 12);
    for (std::size_t engine = 0; engine < 3; ++engine)
        EXPECT_EQ(scheduler->InFlight(engine), 4);
    // Jobs of engine 1 are 1, 4, 7, 10, ...: its fifth is 13.
    scheduler->Ended(4);
    ASSERT_EQ(requests.started.size(), 13u);
    EXPECT_EQ(requests.started.back(), 13u);
    // Answers in any order: every job is started once, and the run drains.
    std::vector<std::size_t> open(requests.started.rbegin(), requests.started.rend());
    std::set<std::size_t> ended{4};
    while (!open.empty()) {
        const std::size_t job = open.front();
        open.erase(open.begin());
        if (!ended.insert(job).second)
            continue;
        const std::size_t before = requests.started.size();
        scheduler->Ended(job);
        for (std::size_t i = before; i < requests.started.size(); ++i)
            open.push_back(requests.started[i]);
    }
    EXPECT_EQ(std::set<std::size_t>(requests.started.begin(), requests.started.end()).size(), 30u);
    EXPECT_EQ(requests.started.size(), 30u);
    EXPECT_EQ(requests.drained, 1);
}

TEST_F(RunSchedulerTest, SideBySideEachPlaceWaitsThePauseFromItsOwnLastEnd) {
    Make({{100, 0, 2}, {0, 0, 1}}, Order::SourcesSideBySide);
    for (int i = 0; i < 4; ++i)
        scheduler->Add(0);
    scheduler->Add(1);
    scheduler->Go();
    EndAt(30, 0); // place 1 of source 0: its next at 130
    EndAt(40, 4); // source 1 has nothing more
    EndAt(50, 1); // place 2: its next at 150
    clock.AdvanceTo(150);
    EXPECT_EQ(requests.log, (Log{"t=0 start 0", "t=0 start 1", "t=0 start 4", "t=130 start 2", "t=150 start 3"}));
}

TEST_F(RunSchedulerTest, JitterAddsUpToItsMostToEachPause) {
    Make({{100, 20, 1}}, Order::OneAtATime);
    for (int i = 0; i < 50; ++i)
        scheduler->Add(0);
    scheduler->Go();
    std::set<std::int64_t> waits;
    for (std::size_t job = 0; job + 1 < 50; ++job) {
        scheduler->Ended(job);
        waits.insert(clock.alarm - clock.now);
        clock.AdvanceTo(clock.alarm);
    }
    EXPECT_GE(*waits.begin(), 100);
    EXPECT_LE(*waits.rbegin(), 120);
    EXPECT_GT(waits.size(), 3u) << "the extra varies";
}

TEST_F(RunSchedulerTest, ASourceAskedToWaitHoldsItsPlacesAndTheOthersGoOn) {
    Make({{0, 0, 2}, {0, 0, 2}}, Order::SourcesSideBySide);
    for (int row = 0; row < 4; ++row)
        for (std::size_t engine = 0; engine < 2; ++engine)
            scheduler->Add(engine); // engine 0: 0 2 4 6; engine 1: 1 3 5 7
    scheduler->Go();
    ASSERT_EQ(requests.started, (std::vector<std::size_t>{0, 2, 1, 3}));
    clock.AdvanceTo(100);
    scheduler->Requeue(2, 5000);
    EXPECT_EQ(scheduler->WaitingUntil(0), 5100);
    EXPECT_EQ(scheduler->WaitingUntil(1), std::nullopt);
    EndAt(200, 0); // a place of engine 0 frees: it waits too
    EndAt(300, 1);
    EndAt(400, 3);
    EXPECT_EQ(requests.started, (std::vector<std::size_t>{0, 2, 1, 3, 5, 7}));
    EXPECT_EQ(scheduler->InFlight(0), 0);
    clock.AdvanceTo(5100);
    // The job asked to wait goes first, then the queue in order.
    EXPECT_EQ(requests.started, (std::vector<std::size_t>{0, 2, 1, 3, 5, 7, 2, 4}));
    EXPECT_EQ(scheduler->WaitingUntil(0), std::nullopt);
}

TEST_F(RunSchedulerTest, StopCutsEveryRequestInFlightAndDrainsOnceTheyHaveEnded) {
    Make({{0, 0, 4}, {0, 0, 4}, {0, 0, 4}}, Order::SourcesSideBySide);
    for (int i = 0; i < 60; ++i)
        scheduler->Add(static_cast<std::size_t>(i % 3));
    scheduler->Go();
    ASSERT_EQ(requests.started.size(), 12u);
    scheduler->Stop();
    EXPECT_EQ(requests.cut, (std::vector<std::size_t>{0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11}));
    for (std::size_t job = 0; job < 11; ++job)
        scheduler->Ended(job);
    EXPECT_EQ(requests.drained, 0);
    scheduler->Ended(11);
    EXPECT_EQ(requests.drained, 1);
    EXPECT_EQ(requests.started.size(), 12u) << "nothing more is asked";
    EXPECT_EQ(scheduler->Planned(), 12);
}

TEST_F(RunSchedulerTest, StopDuringAPauseEndsItAtOnceAndDrainsFromTheClock) {
    Make({{60000, 0, 1}}, Order::OneAtATime);
    scheduler->Add(0);
    scheduler->Add(0);
    scheduler->Go();
    EndAt(10, 0);
    EXPECT_EQ(clock.alarm, 60010);
    scheduler->Stop();
    EXPECT_EQ(requests.drained, 0) << "never from inside Stop";
    EXPECT_EQ(clock.alarm, 10);
    clock.AdvanceTo(10);
    EXPECT_EQ(requests.drained, 1);
    EXPECT_EQ(requests.started.size(), 1u);
    EXPECT_TRUE(requests.cut.empty());
}

TEST_F(RunSchedulerTest, JobsNoLongerWantedAreSkippedBeforeAndAfterTheirPause) {
    Make({{100, 0, 1}, {100, 0, 1}}, Order::OneAtATime);
    for (int i = 0; i < 6; ++i)
        scheduler->Add(static_cast<std::size_t>(i % 2));
    scheduler->Go();
    requests.unwanted = {1}; // gone before it came up: no pause for it
    EndAt(10, 0);
    EXPECT_EQ(clock.alarm, 110) << "job 2, source 0, pauses";
    requests.unwanted.insert(2); // gone during its pause
    clock.AdvanceTo(110);
    EXPECT_EQ(requests.log.back(), "t=110 start 3") << "source 1's first request: no pause";
    EndAt(220, 3);
    clock.AdvanceTo(320);
    EndAt(330, 4);
    clock.AdvanceTo(430);
    EndAt(440, 5);
    EXPECT_EQ(requests.started, (std::vector<std::size_t>{0, 3, 4, 5}));
    EXPECT_EQ(scheduler->Planned(), 4);
    EXPECT_EQ(requests.drained, 1);
}

TEST_F(RunSchedulerTest, ARunWithNothingToAskDrainsFromTheClock) {
    Make({{0, 0, 1}}, Order::OneAtATime);
    scheduler->Add(0);
    requests.unwanted = {0};
    scheduler->Go();
    EXPECT_EQ(requests.drained, 0);
    clock.AdvanceTo(0);
    EXPECT_EQ(requests.drained, 1);
    EXPECT_TRUE(requests.started.empty());
}

TEST_F(RunSchedulerTest, ARequestThatCannotGoOutIsDroppedAndTheNextGoes) {
    Make({{0, 0, 1}}, Order::OneAtATime);
    for (int i = 0; i < 3; ++i)
        scheduler->Add(0);
    requests.failToStart = {0};
    scheduler->Go();
    EXPECT_EQ(requests.started, (std::vector<std::size_t>{1}));
    EXPECT_EQ(scheduler->Planned(), 2);
}

TEST_F(RunSchedulerTest, AStopFromInsideStartEndsTheFilling) {
    Make({{0, 0, 4}}, Order::SourcesSideBySide);
    for (int i = 0; i < 8; ++i)
        scheduler->Add(0);
    requests.onStart = [this](std::size_t job) {
        if (job == 1)
            scheduler->Stop();
    };
    scheduler->Go();
    EXPECT_EQ(requests.started, (std::vector<std::size_t>{0, 1}));
    EXPECT_EQ(requests.cut, (std::vector<std::size_t>{0, 1}));
}

// A suggestion run adds the queries an answer brings before that answer's
// end: they are asked next.
TEST_F(RunSchedulerTest, JobsAddedDuringAnAnswerAreTakenUpByItsEnd) {
    for (const auto order : {Order::OneAtATime, Order::SourcesSideBySide}) {
        requests.started.clear();
        requests.drained = 0;
        Make({{0, 0, 2}}, order);
        scheduler->Add(0);
        scheduler->Go();
        scheduler->Add(0);
        scheduler->Add(0);
        scheduler->Ended(0);
        EXPECT_EQ(requests.started.size(), order == Order::OneAtATime ? 2u : 3u);
        scheduler->Ended(1);
        scheduler->Ended(2);
        EXPECT_EQ(requests.drained, 1);
        EXPECT_EQ(scheduler->Answered(), 3);
    }
}

} // namespace
} // namespace tw
