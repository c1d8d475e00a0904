#pragma once

// A suggestion or search volume source that holds every request until the
// test answers it (HeldRequests). A cut request answers as stopped, whatever
// the test gives.

#include "tests/support/FakeClock.h"
#include "tests/support/HeldRequests.h"

#include <cstdint>
#include <functional>
#include <gtest/gtest.h>
#include <optional>
#include <string>
#include <vector>

namespace tw::test {

template <typename Source, typename Question, typename Reply>
class HeldAsks : public HeldRequests<Source, Question, Reply> {
    using Held = HeldRequests<Source, Question, Reply>;

public:
    using typename Held::Ticket;

    Ticket Ask(const Question& question, std::function<void(Reply)> done) override {
        return Held::Hold(question, std::move(done));
    }

    // Answers request i; one that was cut fails as stopped.
    void Answer(std::size_t i, Reply answer) {
        Held::Settle(i, [&](const typename Held::Request& r) { return r.cut ? Stopped() : std::move(answer); });
    }
    static Reply Stopped() {
        Reply stopped;
        stopped.reason = "the download was stopped";
        return stopped;
    }

    // Answers what comes, as the event loop would: the earliest open request
    // with script(its question), then the clock's alarm, until nothing is
    // left. onPause hears of each wait on the clock first.
    void AnswerInTurn(FakeClock& clock, const std::function<Reply(const Question&)>& script,
                      const std::function<void(std::int64_t ms)>& onPause = {}) {
        Held::Turn(
            clock, {}, [&](std::size_t i) { Answer(i, script(this->requests[i].asked)); }, onPause);
    }
};

} // namespace tw::test
