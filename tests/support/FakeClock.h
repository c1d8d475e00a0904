#pragma once

// A run clock that a test moves by hand: the alarm goes off when the time
// passes it. Plain C++, for the cores' tests.
//
//   FakeClock clock;
//   RunScheduler scheduler(paces, order, clock, requests);
//   clock.AdvanceTo(130);   // wakes the scheduler at every alarm on the way

#include "web/core/RunScheduler.h"

#include <algorithm>
#include <cstdint>
#include <functional>
#include <limits>

namespace tw::test {

class FakeClock : public RunClock {
public:
    static constexpr std::int64_t kNoAlarm = std::numeric_limits<std::int64_t>::max();

    std::int64_t now = 0;
    std::int64_t alarm = kNoAlarm;
    std::function<void()> wake;

    std::int64_t NowMs() const override { return now; }
    void OnAlarm(std::function<void()> w) override { wake = std::move(w); }
    void WakeAt(std::int64_t ms) override { alarm = ms; }
    void CancelWake() override { alarm = kNoAlarm; }

    // Moves to ms, going off at every alarm on the way.
    void AdvanceTo(std::int64_t ms) {
        while (alarm <= ms) {
            now = std::max(now, alarm);
            alarm = kNoAlarm;
            if (wake)
                wake();
        }
        now = std::max(now, ms);
    }
    // Goes off at the alarm set, if any; whether there was one.
    bool RingAlarm() {
        if (alarm == kNoAlarm)
            return false;
        AdvanceTo(alarm);
        return true;
    }
};

} // namespace tw::test
