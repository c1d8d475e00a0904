#include "web/core/RunScheduler.h"

#include <algorithm>
#include <limits>

namespace tw {

RunScheduler::RunScheduler(std::vector<SourcePace> sources, Order order, RunClock& clock, RunRequests& requests,
                           std::uint32_t jitterSeed)
    : order_(order), clock_(clock), requests_(requests), jitter_(jitterSeed) {
    sources_.resize(sources.size());
    for (std::size_t s = 0; s < sources.size(); ++s) {
        sources_[s].pace = sources[s];
        if (SideBySide())
            sources_[s].places.resize(static_cast<std::size_t>(std::max(1, sources[s].concurrency)));
    }
    clock_.OnAlarm([this] { Wake(); });
}

RunScheduler::~RunScheduler() {
    clock_.CancelWake();
    clock_.OnAlarm(nullptr);
}

std::size_t RunScheduler::Add(std::size_t source) {
    const std::size_t job = jobs_.size();
    jobs_.push_back({source, State::Queued});
    if (SideBySide())
        sources_[source].queue.push_back(job);
    return job;
}

int RunScheduler::InFlight(std::size_t source) const {
    return sources_[source].inFlight;
}

std::optional<std::int64_t> RunScheduler::WaitingUntil(std::size_t source) const {
    const std::int64_t until = sources_[source].waitUntil;
    if (until > clock_.NowMs())
        return until;
    return std::nullopt;
}

void RunScheduler::Go() {
    Fill();
    // Drained comes from the event loop, never from inside the call that
    // began the run.
    if (!AnythingLeft())
        clock_.WakeAt(clock_.NowMs());
}

void RunScheduler::Wake() {
    if (!stopped_) {
        const std::int64_t now = clock_.NowMs();
        std::vector<Place*> due;
        const auto consider = [&](Place& place) {
            if (place.job && jobs_[*place.job].state == State::Pausing && place.startAt <= now)
                due.push_back(&place);
        };
        consider(only_);
        for (Source& source : sources_)
            for (Place& place : source.places)
                consider(place);
        // In the order the jobs were added: one asked to wait goes before
        // those that came up while it waited.
        std::sort(due.begin(), due.end(), [](const Place* a, const Place* b) { return *a->job < *b->job; });
        for (Place* place : due) {
            if (stopped_)
                break;
            const std::size_t job = *place->job;
            const Source& source = sources_[jobs_[job].source];
            // Asked to wait while this one paused: it waits too.
            if (source.waitUntil > now) {
                place->startAt = source.waitUntil;
                continue;
            }
            place->job.reset();
            if (!requests_.Wanted(job)) {
                jobs_[job].state = State::Dropped;
                ++dropped_;
                continue;
            }
            StartOn(*place, job);
        }
        Fill();
    }
    ReportIfDrained();
}

void RunScheduler::Ended(std::size_t job) {
    if (jobs_[job].state != State::InFlight)
        return;
    jobs_[job].state = State::Ended;
    ++answered_;
    --inFlight_;
    --sources_[jobs_[job].source].inFlight;
    FreePlaceOf(job);
    Fill();
    ReportIfDrained();
}

void RunScheduler::Requeue(std::size_t job, std::int64_t waitMs) {
    if (jobs_[job].state != State::InFlight)
        return;
    Source& source = sources_[jobs_[job].source];
    --inFlight_;
    --source.inFlight;
    FreePlaceOf(job);
    if (stopped_) {
        jobs_[job].state = State::Ended;
        ++answered_;
        ReportIfDrained();
        return;
    }
    jobs_[job].state = State::Queued;
    source.waitUntil = std::max(source.waitUntil, clock_.NowMs() + std::max<std::int64_t>(0, waitMs));
    if (SideBySide())
        source.queue.push_front(job);
    else
        next_ = std::min(next_, job);
    Fill();
}

void RunScheduler::Stop() {
    if (stopped_)
        return;
    stopped_ = true;
    clock_.CancelWake();
    for (Job& job : jobs_)
        if (job.state == State::Queued || job.state == State::Pausing) {
            job.state = State::Dropped;
            ++dropped_;
        }
    for (Source& source : sources_) {
        source.queue.clear();
        for (Place& place : source.places)
            if (place.job && jobs_[*place.job].state != State::InFlight)
                place.job.reset();
    }
    if (only_.job && jobs_[*only_.job].state != State::InFlight)
        only_.job.reset();
    // Cut in the order they were started; their ends come later.
    for (std::size_t job = 0; job < jobs_.size(); ++job)
        if (jobs_[job].state == State::InFlight)
            requests_.Cut(job);
    if (inFlight_ == 0)
        clock_.WakeAt(clock_.NowMs());
}

std::optional<std::size_t> RunScheduler::NextJob(std::size_t source) {
    if (SideBySide()) {
        auto& queue = sources_[source].queue;
        if (queue.empty())
            return std::nullopt;
        const std::size_t job = queue.front();
        queue.pop_front();
        return job;
    }
    while (next_ < jobs_.size() && jobs_[next_].state != State::Queued)
        ++next_;
    if (next_ == jobs_.size())
        return std::nullopt;
    return next_++;
}

void RunScheduler::Fill() {
    if (SideBySide()) {
        for (std::size_t s = 0; s < sources_.size() && !stopped_; ++s)
            for (Place& place : sources_[s].places)
                if (!stopped_)
                    FillPlace(place, s);
    } else if (!stopped_) {
        FillPlace(only_, 0);
    }
    if (!stopped_)
        SetAlarm();
}

// Takes up the place's next job: started at once, or pausing first.
void RunScheduler::FillPlace(Place& place, std::size_t source) {
    while (!place.job && !stopped_) {
        const auto job = NextJob(source);
        if (!job)
            return;
        if (!requests_.Wanted(*job)) {
            jobs_[*job].state = State::Dropped;
            ++dropped_;
            continue;
        }
        Source& s = sources_[jobs_[*job].source];
        // One at a time, a source's first request has no pause; side by side,
        // each place's first.
        bool& askedBefore = SideBySide() ? place.askedBefore : s.askedBefore;
        const std::int64_t now = clock_.NowMs();
        std::int64_t startAt = now;
        if (askedBefore)
            startAt += PauseMs(s.pace);
        askedBefore = true;
        startAt = std::max(startAt, s.waitUntil);
        if (startAt > now) {
            place.job = *job;
            place.startAt = startAt;
            jobs_[*job].state = State::Pausing;
            return;
        }
        StartOn(place, *job);
    }
}

void RunScheduler::StartOn(Place& place, std::size_t job) {
    place.job.reset();
    jobs_[job].state = State::Starting;
    const bool started = requests_.Start(job);
    if (!started) {
        // It never went out: as if its row had gone.
        jobs_[job].state = State::Dropped;
        ++dropped_;
        if (stopped_ && inFlight_ == 0)
            clock_.WakeAt(clock_.NowMs());
        return;
    }
    place.job = job;
    jobs_[job].state = State::InFlight;
    ++inFlight_;
    ++sources_[jobs_[job].source].inFlight;
    // Stopped from inside Start: this one is cut too.
    if (stopped_)
        requests_.Cut(job);
}

void RunScheduler::FreePlaceOf(std::size_t job) {
    if (!SideBySide()) {
        only_.job.reset();
        return;
    }
    for (Place& place : sources_[jobs_[job].source].places)
        if (place.job == job)
            place.job.reset();
}

int RunScheduler::PauseMs(const SourcePace& pace) {
    int ms = std::max(0, pace.pauseMs);
    if (pace.jitterMs > 0)
        ms += std::uniform_int_distribution<int>(0, pace.jitterMs)(jitter_);
    return ms;
}

void RunScheduler::SetAlarm() {
    std::int64_t earliest = std::numeric_limits<std::int64_t>::max();
    const auto consider = [&](const Place& place) {
        if (place.job && jobs_[*place.job].state == State::Pausing)
            earliest = std::min(earliest, place.startAt);
    };
    consider(only_);
    for (const Source& source : sources_)
        for (const Place& place : source.places)
            consider(place);
    if (earliest == std::numeric_limits<std::int64_t>::max())
        clock_.CancelWake();
    else
        clock_.WakeAt(earliest);
}

bool RunScheduler::AnythingLeft() const {
    if (inFlight_ > 0)
        return true;
    if (stopped_)
        return false;
    // Queued or pausing.
    return static_cast<int>(jobs_.size()) - answered_ - dropped_ - inFlight_ > 0;
}

void RunScheduler::ReportIfDrained() {
    if (drained_ || AnythingLeft())
        return;
    drained_ = true;
    clock_.CancelWake();
    requests_.Drained();
}

} // namespace tw
