/*
 * Ties a run's scheduler to the stop and to the request tickets: Begin makes the scheduler and has
 * a stop call its Stop, and cuts go out by the ticket kept for each job.
 */
#include "web/core/ScheduledRun.h"

namespace tw {

ScheduledRun::ScheduledRun(StopState& stop, RunClock& clock, std::function<void(Ticket)> cutTicket)
    : stop_(stop), clock_(clock), cutTicket_(std::move(cutTicket)) {}

ScheduledRun::~ScheduledRun() {
    // Given back first, so that a stop from here on no longer calls into the scheduler being
    // destroyed.
    cut_.reset();
    for (const auto& [job, ticket] : tickets_)
        cutTicket_(ticket);
}

RunScheduler& ScheduledRun::Begin(std::vector<SourcePace> paces, RunLanes lanes, RunRequests& requests) {
    scheduler_ = std::make_unique<RunScheduler>(std::move(paces), std::move(lanes), clock_, requests);
    cut_.emplace(stop_, [this] { scheduler_->Stop(); });
    return *scheduler_;
}

void ScheduledRun::Cut(std::size_t job) {
    if (const auto found = tickets_.find(job); found != tickets_.end())
        cutTicket_(found->second);
}

void ScheduledRun::CutAfter(std::size_t job) {
    for (const auto& [later, ticket] : tickets_)
        if (later > job)
            cutTicket_(ticket);
}

void ScheduledRun::Requeue(std::size_t job, std::int64_t waitMs) {
    scheduler_->Requeue(job, waitMs);
}

} // namespace tw
