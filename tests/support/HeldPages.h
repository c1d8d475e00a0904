#pragma once

// A page source that holds every request until the test answers it, in any
// order, as a network with answers of any speed would. Plain C++, for the
// cores' tests.
//
// By default it keeps the page fetcher's contract: nothing shown, no stop set.
// With shown set, pages whose body goes to the download file keep the
// contract of pages shown in the status bar (ShownPages): asking with a stop
// set answers false without a request, a stop set while one runs cuts it
// (its answer is then a failure), and a failure leaves the stop set.
//
//   HeldPages pages(stop);
//   run.Start();
//   pages.Answer(0, "<b>12</b>");             // the first request's page
//   pages.AnswerInTurn(clock, [](int n, const std::string& address) { ... });

#include "tests/support/FakeClock.h"
#include "tests/support/HeldRequests.h"
#include "web/core/PageSource.h"
#include "web/core/StopState.h"

#include <functional>
#include <gtest/gtest.h>
#include <optional>
#include <string>
#include <vector>

namespace tw::test {

class HeldPages : public HeldRequests<PageSource, PageRequest, PageAnswer> {
public:
    explicit HeldPages(StopState& stop, bool shown = false) : stop_(stop), shown_(shown) {}

    // Called as each request is made (its number from 1): it may throw, as a
    // download file that cannot be created does.
    std::function<void(int request, const std::string& address)> onFetch;

    std::vector<std::string> Addresses() const {
        std::vector<std::string> addresses;
        for (const Request& r : requests)
            addresses.push_back(r.asked.address);
        return addresses;
    }

    Ticket Fetch(PageRequest request, std::function<void(PageAnswer)> done) override {
        const Ticket ticket = NextTicket();
        const bool shown = Shown(request);
        if (shown && stop_.IsSet()) {
            atOnce_.push_back(std::move(done));
            return ticket;
        }
        if (onFetch)
            onFetch(static_cast<int>(requests.size()) + 1, request.address);
        if (shown) {
            EXPECT_FALSE(openCut_) << "two pages asked in the open at once";
            openCut_.emplace(stop_, [this, ticket] { Cut(ticket); });
        }
        return Hold(std::move(request), std::move(done), ticket);
    }

    // Answers request i with a page, or a failure for that reason when page
    // is empty; a request that was cut fails as stopped whatever is given.
    void Answer(std::size_t i, std::optional<std::string> page, const std::string& reason = "a failure",
                std::optional<std::int64_t> waitMs = std::nullopt) {
        Settle(i, [&](const Request& r) {
            PageAnswer answer;
            answer.outcome.address = r.asked.address;
            answer.outcome.host = "h";
            if (page && !r.cut) {
                answer.ok = true;
                answer.page = std::move(*page);
                answer.outcome.statusLine = "HTTP/1.1 200 OK";
                answer.outcome.status = 200;
                answer.outcome.succeeded = true;
            } else {
                answer.outcome.error = r.cut ? "the download was stopped" : reason;
                answer.waitMs = waitMs;
            }
            if (Shown(r.asked)) {
                if (!answer.ok)
                    stop_.Set();
                openCut_.reset();
            }
            return answer;
        });
    }

    // Answers request i as a failure that came so.
    void AnswerFailure(std::size_t i, const DownloadOutcome& outcome) {
        Settle(i, [&](const Request& r) {
            PageAnswer answer;
            answer.outcome = outcome;
            if (Shown(r.asked)) {
                stop_.Set();
                openCut_.reset();
            }
            return answer;
        });
    }

    // Answers what comes, as the event loop would: the answers due at once,
    // then the earliest open request with script(its number from 1, its
    // address) (nothing: a failure), then the clock's alarm, until nothing
    // is left. onPause hears of each wait on the clock first.
    void AnswerInTurn(FakeClock& clock,
                      const std::function<std::optional<std::string>(int request, const std::string& address)>& script,
                      const std::function<void(std::int64_t ms)>& onPause = {}) {
        const auto dueAtOnce = [this] {
            if (atOnce_.empty())
                return false;
            const auto done = std::move(atOnce_.front());
            atOnce_.erase(atOnce_.begin());
            done(PageAnswer{});
            return true;
        };
        const auto answer = [&](std::size_t i) {
            const std::string address = requests[i].asked.address;
            Answer(i, script(static_cast<int>(i) + 1, address));
        };
        Turn(clock, dueAtOnce, answer, onPause);
    }

private:
    bool Shown(const PageRequest& request) const { return shown_ && request.body == BodyGoes::DownloadFile; }

    StopState& stop_;
    const bool shown_;
    std::vector<std::function<void(PageAnswer)>> atOnce_;
    std::optional<StopState::CutScope> openCut_;
};

} // namespace tw::test
