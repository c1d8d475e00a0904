#pragma once

#include "web/core/RunScheduler.h"
#include "web/core/StopState.h"

#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <unordered_map>
#include <utility>
#include <vector>

namespace tw {

// What every run on a scheduler shares: the scheduler, the ticket of each
// request in flight, how often each request was asked to wait, the stop's
// cut, and the run's liveness for answers that come after it is gone. A run
// keeps what it wants, asks and takes; the rest is here, once.
class ScheduledRun {
public:
    using Ticket = std::uint64_t;

    // cutTicket cuts a request under way by its ticket (the source's Cut).
    ScheduledRun(StopState& stop, RunClock& clock, std::function<void(Ticket)> cutTicket);
    // Gives the stop its cut back and cuts what is still under way; no
    // answer reaches the run after this.
    ~ScheduledRun();
    ScheduledRun(const ScheduledRun&) = delete;
    ScheduledRun& operator=(const ScheduledRun&) = delete;

    // Makes the scheduler of the run's requests. From now on a stop (Stop,
    // closing the window) asks nothing more and cuts what is under way.
    RunScheduler& Begin(std::vector<SourcePace> paces, RunLanes lanes, RunRequests& requests);
    RunScheduler& Scheduler() { return *scheduler_; }
    const RunScheduler& Scheduler() const { return *scheduler_; }
    RunClock& Clock() const { return clock_; }

    // Sends job's request: ask is handed the function the answer goes to and
    // gives the request's ticket. The answer reaches answered(job, answer),
    // the ticket forgotten first, only while the run lives. What ask throws
    // passes out, and no ticket is kept.
    template <class Answer, class Ask, class Answered> void Send(std::size_t job, Ask&& ask, Answered answered) {
        const std::weak_ptr<char> alive = alive_;
        tickets_[job] = std::forward<Ask>(ask)([this, alive, job, answered = std::move(answered)](Answer answer) {
            if (alive.expired())
                return;
            tickets_.erase(job);
            answered(job, std::move(answer));
        });
    }
    // Cuts the job's request if it is under way; its answer still comes.
    void Cut(std::size_t job);
    // Cuts every request under way of a job after job.
    void CutAfter(std::size_t job);
    // The source asked the job to wait waitMs: it goes back to its lane.
    void Requeue(std::size_t job, std::int64_t waitMs);
    // How often the job's request was asked to wait so far.
    int& Waits(std::size_t job) { return waits_[job]; }
    // The run is over: a stop no longer concerns it.
    void Release() { cut_.reset(); }

private:
    StopState& stop_;
    RunClock& clock_;
    std::function<void(Ticket)> cutTicket_;
    std::unique_ptr<RunScheduler> scheduler_;
    std::optional<StopState::CutScope> cut_;
    std::unordered_map<std::size_t, Ticket> tickets_;
    std::unordered_map<std::size_t, int> waits_;
    // The answers come through the source after the run may be gone.
    std::shared_ptr<char> alive_ = std::make_shared<char>();
};

} // namespace tw
