#pragma once

// A source that holds every request until the test answers it, in any
// order, as a network with answers of any speed would: the part shared by
// the page source (HeldPages) and the suggestion and search volume sources
// (HeldAsks). Plain C++, for the cores' tests.

#include "tests/support/FakeClock.h"

#include <cstdint>
#include <functional>
#include <gtest/gtest.h>
#include <optional>
#include <vector>

namespace tw::test {

template <typename Source, typename Question, typename Reply> class HeldRequests : public Source {
public:
    using Ticket = typename Source::Ticket;
    struct Request {
        Question asked;
        Ticket ticket = 0;
        bool cut = false;
        bool answered = false;
        std::function<void(Reply)> done;
    };

    // Every request made, in order.
    std::vector<Request> requests;
    int cuts = 0;

    void Cut(Ticket ticket) override {
        for (Request& r : requests)
            if (r.ticket == ticket && !r.answered && !r.cut) {
                r.cut = true;
                ++cuts;
            }
    }

    std::vector<Question> Asked() const {
        std::vector<Question> asked;
        for (const Request& r : requests)
            asked.push_back(r.asked);
        return asked;
    }
    // The requests asked and not answered yet, in the order made.
    std::vector<std::size_t> Open() const {
        std::vector<std::size_t> open;
        for (std::size_t i = 0; i < requests.size(); ++i)
            if (!requests[i].answered)
                open.push_back(i);
        return open;
    }

protected:
    Ticket NextTicket() { return ++lastTicket_; }
    Ticket Hold(Question asked, std::function<void(Reply)> done, Ticket ticket = 0) {
        if (ticket == 0)
            ticket = NextTicket();
        requests.push_back({std::move(asked), ticket, false, false, std::move(done)});
        return ticket;
    }
    // Gives request i its reply; reply may read whether it was cut.
    void Settle(std::size_t i, const std::function<Reply(const Request&)>& reply) {
        ASSERT_LT(i, requests.size());
        Request& r = requests[i];
        ASSERT_FALSE(r.answered) << "request " << i << " was answered already";
        r.answered = true;
        Reply answer = reply(r);
        const auto done = std::move(r.done);
        done(std::move(answer));
    }
    // Answers what comes, as the event loop would: what dueAtOnce answers
    // (true while it answered one), then the earliest open request with
    // answer(its index), then the clock's alarm, until nothing is left.
    // onPause hears of each wait on the clock first.
    void Turn(FakeClock& clock, const std::function<bool()>& dueAtOnce,
              const std::function<void(std::size_t open)>& answer,
              const std::function<void(std::int64_t ms)>& onPause) {
        for (;;) {
            if (dueAtOnce && dueAtOnce())
                continue;
            const std::vector<std::size_t> open = Open();
            if (!open.empty()) {
                answer(open.front());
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
