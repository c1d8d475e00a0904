#pragma once

// A suggestion or search volume source that holds every request until the
// test answers it, in any order, as a network with answers of any speed
// would. A cut request answers as stopped, whatever the test gives.

#include "tests/support/FakeClock.h"

#include <cstdint>
#include <functional>
#include <gtest/gtest.h>
#include <optional>
#include <string>
#include <vector>

namespace tw::test {

template <typename Source, typename Question, typename Reply> class HeldAsks : public Source {
public:
    using Ticket = typename Source::Ticket;
    struct Request {
        Question question;
        Ticket ticket = 0;
        bool cut = false;
        bool answered = false;
        std::function<void(Reply)> done;
    };
    std::vector<Request> requests;

    Ticket Ask(const Question& question, std::function<void(Reply)> done) override {
        requests.push_back({question, ++lastTicket_, false, false, std::move(done)});
        return lastTicket_;
    }
    void Cut(Ticket ticket) override {
        for (Request& r : requests)
            if (r.ticket == ticket && !r.answered)
                r.cut = true;
    }

    std::vector<Question> Asked() const {
        std::vector<Question> asked;
        for (const Request& r : requests)
            asked.push_back(r.question);
        return asked;
    }
    // The requests not answered yet, in the order made.
    std::vector<std::size_t> Open() const {
        std::vector<std::size_t> open;
        for (std::size_t i = 0; i < requests.size(); ++i)
            if (!requests[i].answered)
                open.push_back(i);
        return open;
    }
    // Answers request i; one that was cut fails as stopped.
    void Answer(std::size_t i, Reply answer) {
        ASSERT_LT(i, requests.size());
        Request& r = requests[i];
        ASSERT_FALSE(r.answered) << "request " << i << " was answered already";
        r.answered = true;
        if (r.cut)
            answer = Stopped();
        const auto done = std::move(r.done);
        done(std::move(answer));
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
        for (;;) {
            const std::vector<std::size_t> open = Open();
            if (!open.empty()) {
                Answer(open.front(), script(requests[open.front()].question));
                continue;
            }
            if (clock.alarm == FakeClock::kNoAlarm)
                return;
            if (onPause)
                onPause(clock.alarm - clock.now);
            clock.RingAlarm();
        }
    }

private:
    Ticket lastTicket_ = 0;
};

} // namespace tw::test
