/*
 * Schedules a run's requests over sources, lanes and places. Each source's jobs go into its lane's
 * queue, and each lane has a fixed number of places, each holding one job at a time. Fill moves
 * queued jobs into free places, starting them at once or letting them pause for the source's pace
 * and any wait the source was asked to keep; the clock's alarm calls Wake to start paused jobs
 * once due. Jobs leave through Ended, Requeue or Stop. When nothing is in flight, queued or
 * pausing, Drained is reported through RunRequests. A job's number is its index in jobs_.
 */
#include "web/core/RunScheduler.h"

#include <algorithm>
#include <limits>

namespace tw {

// All sources share lane 0, which has a single place, so jobs run one at a time from one shared
// queue.
RunLanes RunLanes::OneAtATime(std::size_t sources) {
    return {std::vector<std::size_t>(sources, 0), {1}};
}

// Each source gets its own lane with as many places as its concurrency, at least one, so a
// concurrency of 0 or -3 gives one place.
RunLanes RunLanes::SideBySide(const std::vector<SourcePace>& sources) {
    RunLanes lanes;
    for (std::size_t s = 0; s < sources.size(); ++s) {
        lanes.laneOf.push_back(s);
        lanes.places.push_back(std::max(1, sources[s].concurrency));
    }
    return lanes;
}

RunScheduler::RunScheduler(std::vector<SourcePace> sources, RunLanes lanes, RunClock& clock, RunRequests& requests,
                           std::uint32_t jitterSeed)
    : clock_(clock), requests_(requests), jitter_(jitterSeed) {
    sources_.resize(sources.size());
    for (std::size_t s = 0; s < sources.size(); ++s) {
        sources_[s].pace = sources[s];
        // lanes.laneOf needs an entry for each source, and each entry must be an index below
        // lanes.places.size().
        sources_[s].lane = lanes.laneOf[s];
    }
    lanes_.resize(lanes.places.size());
    for (std::size_t l = 0; l < lanes_.size(); ++l) {
        Place empty;
        // askedBefore records, per place, which sources that place has already sent a request to.
        // Only later requests from the same place pay the pause.
        empty.askedBefore.assign(sources.size(), false);
        // Each lane gets at least one place, even when its count is zero or negative.
        lanes_[l].places.assign(static_cast<std::size_t>(std::max(1, lanes.places[l])), empty);
    }
    // The callback captures this, which is why the destructor cancels the wake and removes the
    // callback.
    clock_.OnAlarm([this] { Wake(); });
}

RunScheduler::~RunScheduler() {
    clock_.CancelWake();
    clock_.OnAlarm(nullptr);
}

// A job added after Go only waits in the queue. It starts at the next Fill, from Ended, Requeue or
// Wake.
std::size_t RunScheduler::Add(std::size_t source) {
    const std::size_t job = jobs_.size();
    jobs_.push_back({source, State::Queued});
    lanes_[sources_[source].lane].queue.push_back(job);
    return job;
}

int RunScheduler::InFlight(std::size_t source) const {
    return sources_[source].inFlight;
}

// A wait that has already passed reads as none.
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
        // Only pausing jobs whose start time has come are collected; the others keep waiting for a
        // later alarm.
        const auto consider = [&](Place& place) {
            if (place.job && jobs_[*place.job].state == State::Pausing && place.startAt <= now)
                due.push_back(&place);
        };
        for (Lane& lane : lanes_)
            for (Place& place : lane.places)
                consider(place);
        // In the order the jobs were added: one asked to wait goes before
        // those that came up while it waited.
        std::sort(due.begin(), due.end(), [](const Place* a, const Place* b) { return *a->job < *b->job; });
        // Start can call back into Stop, so each pass checks stopped_ first.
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
            // The place is freed before Wanted is asked, so a dropped job leaves the place free
            // for the Fill below.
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
    // Also runs after Stop, which schedules a Wake when nothing is in flight so that the report
    // comes from the event loop.
    ReportIfDrained();
}

void RunScheduler::Ended(std::size_t job) {
    // A job that is not in flight, such as one already requeued or dropped, is ignored, so a
    // repeated end changes no count.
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
    // After Stop, a requeued job is not retried but counted as answered.
    if (stopped_) {
        jobs_[job].state = State::Ended;
        ++answered_;
        ReportIfDrained();
        return;
    }
    jobs_[job].state = State::Queued;
    // The source's wait only grows: with waitUntil 5000, now 1000 and waitMs 3000, it stays 5000.
    // A negative waitMs counts as 0. Every later job of that source waits too.
    source.waitUntil = std::max(source.waitUntil, clock_.NowMs() + std::max<std::int64_t>(0, waitMs));
    // Put at the front so the requeued job goes before the others of its lane.
    lanes_[source.lane].queue.push_front(job);
    Fill();
}

void RunScheduler::Stop() {
    if (stopped_)
        return;
    stopped_ = true;
    clock_.CancelWake();
    // Queued and pausing jobs are dropped. In-flight jobs stay counted until their Ended or
    // Requeue arrives.
    for (Job& job : jobs_)
        if (job.state == State::Queued || job.state == State::Pausing) {
            job.state = State::Dropped;
            ++dropped_;
        }
    for (Lane& lane : lanes_) {
        lane.queue.clear();
        for (Place& place : lane.places)
            if (place.job && jobs_[*place.job].state != State::InFlight)
                place.job.reset();
    }
    // Cut in the order they were started; their ends come later.
    for (std::size_t job = 0; job < jobs_.size(); ++job)
        if (jobs_[job].state == State::InFlight)
            requests_.Cut(job);
    // With nothing in flight no Ended will come, so a Wake from the event loop reports Drained.
    if (inFlight_ == 0)
        clock_.WakeAt(clock_.NowMs());
}

std::optional<std::size_t> RunScheduler::NextJob(Lane& lane) {
    if (lane.queue.empty())
        return std::nullopt;
    const std::size_t job = lane.queue.front();
    lane.queue.pop_front();
    return job;
}

// Places are filled lane by lane, in order. The alarm is then set for the earliest pause; after a
// stop it stays cancelled.
void RunScheduler::Fill() {
    for (Lane& lane : lanes_)
        for (Place& place : lane.places)
            if (!stopped_)
                FillPlace(place, lane);
    if (!stopped_)
        SetAlarm();
}

// Takes up the place's next job: started at once, or pausing first.
void RunScheduler::FillPlace(Place& place, Lane& lane) {
    while (!place.job && !stopped_) {
        const auto job = NextJob(lane);
        if (!job)
            return;
        if (!requests_.Wanted(*job)) {
            jobs_[*job].state = State::Dropped;
            ++dropped_;
            continue;
        }
        const std::size_t source = jobs_[*job].source;
        const Source& s = sources_[source];
        const std::int64_t now = clock_.NowMs();
        std::int64_t startAt = now;
        // A place's first request to a source starts at once; later ones pause. With pauseMs 500
        // and jitterMs 200, the start is 500 to 700 ms later, and the source's waitUntil can push
        // it further still.
        if (place.askedBefore[source])
            startAt += PauseMs(s.pace);
        place.askedBefore[source] = true;
        startAt = std::max(startAt, s.waitUntil);
        if (startAt > now) {
            place.job = *job;
            place.startAt = startAt;
            jobs_[*job].state = State::Pausing;
            return;
        }
        // A successful start leaves the place holding an in-flight job, which ends the loop. After
        // a failed start the place is empty, so the loop takes the next job.
        StartOn(place, *job);
    }
}

void RunScheduler::StartOn(Place& place, std::size_t job) {
    place.job.reset();
    jobs_[job].state = State::Starting;
    // Start may call Stop. The job is Starting, not Queued or Pausing, so Stop neither drops nor
    // cuts it, and the check below cuts it instead.
    const bool started = requests_.Start(job);
    if (!started) {
        // It never went out: as if its row had gone.
        jobs_[job].state = State::Dropped;
        ++dropped_;
        // A failed start after a stop may have been the last thing left, so a Wake is scheduled to
        // report Drained.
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

// Only the places of the job's own lane are searched.
void RunScheduler::FreePlaceOf(std::size_t job) {
    for (Place& place : lanes_[sources_[jobs_[job].source].lane].places)
        if (place.job == job)
            place.job.reset();
}

// A negative pause counts as 0. The jitter adds a whole number of ms from 0 to jitterMs inclusive,
// drawn from the engine seeded in the constructor, so the same seed repeats the same pauses.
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
    for (const Lane& lane : lanes_)
        for (const Place& place : lane.places)
            consider(place);
    // With no pausing job, the alarm is cancelled rather than set.
    if (earliest == std::numeric_limits<std::int64_t>::max())
        clock_.CancelWake();
    else
        clock_.WakeAt(earliest);
}

// After a stop, queued and pausing jobs are already dropped, so only in-flight ones count.
bool RunScheduler::AnythingLeft() const {
    if (inFlight_ > 0)
        return true;
    if (stopped_)
        return false;
    // Queued or pausing.
    return static_cast<int>(jobs_.size()) - answered_ - dropped_ - inFlight_ > 0;
}

void RunScheduler::ReportIfDrained() {
    // drained_ keeps the report to at most once.
    if (drained_ || AnythingLeft())
        return;
    drained_ = true;
    clock_.CancelWake();
    requests_.Drained();
}

} // namespace tw
