#pragma once

#include <cstddef>
#include <cstdint>
#include <deque>
#include <functional>
#include <optional>
#include <random>
#include <vector>

namespace tw {

// How one source is asked: before each request but a place's first, a pause
// of pauseMs plus a random extra of up to jitterMs; up to concurrency
// requests in flight at once, each in a place of its own.
struct SourcePace {
    int pauseMs = 0;
    int jitterMs = 0;
    int concurrency = 1;
    bool operator==(const SourcePace&) const = default;
};

// The time a scheduler goes by, and its alarm.
class RunClock {
public:
    virtual ~RunClock() = default;
    virtual std::int64_t NowMs() const = 0;
    // What the alarm calls (nothing once it is given an empty function).
    virtual void OnAlarm(std::function<void()> wake) = 0;
    // The alarm goes off at ms or soon after; replaces the one set before.
    virtual void WakeAt(std::int64_t ms) = 0;
    virtual void CancelWake() = 0;
};

// What a scheduler asks of the run it schedules. Jobs are numbered in the
// order they were added.
class RunRequests {
public:
    virtual ~RunRequests() = default;
    // Whether the job still has something to ask (its row may be gone);
    // asked when the job comes up and again after its pause.
    virtual bool Wanted(std::size_t job) = 0;
    // Starts the job's request; false when it could not go out (the run is
    // failing). A request that went out ends through Ended or Requeue, never
    // from inside Start.
    virtual bool Start(std::size_t job) = 0;
    // Cuts a request under way; its end still comes through Ended.
    virtual void Cut(std::size_t job) = 0;
    // Nothing is queued, waiting or in flight any more; called once, from
    // Wake or Ended only.
    virtual void Drained() = 0;
};

// How a run's requests share the road: each source goes in a lane, and a
// lane has places, each holding one request at a time (paused or in flight).
// A lane takes its jobs in the order they were added. One at a time is one
// lane with one place across all sources; side by side is a lane per source
// with its concurrency of places.
struct RunLanes {
    // The lane of each source, and the number of places of each lane.
    std::vector<std::size_t> laneOf;
    std::vector<int> places;

    static RunLanes OneAtATime(std::size_t sources);
    static RunLanes SideBySide(const std::vector<SourcePace>& sources);
};

// The rules of a run that asks several sources: which request goes next,
// when, and how many are in flight.
//
// A place that has asked a source before waits that source's pause from its
// last end before it asks it again; so one at a time, a source asked before
// in the run is paced from the end of the request before, whatever source
// that went to, and side by side each place from its own last end. A source
// asked to wait (Requeue) holds its jobs until then, the job back at the
// front of its lane; other lanes go on.
class RunScheduler {
public:
    RunScheduler(std::vector<SourcePace> sources, RunLanes lanes, RunClock& clock, RunRequests& requests,
                 std::uint32_t jitterSeed = std::random_device{}());
    ~RunScheduler();
    RunScheduler(const RunScheduler&) = delete;
    RunScheduler& operator=(const RunScheduler&) = delete;

    // A job for the source, after every job added before; its number.
    // Jobs added during an answer (before its Ended) are taken up by Ended.
    std::size_t Add(std::size_t source);
    // Starts what may start now and sets the alarm for the rest.
    void Go();
    // The clock's alarm (the scheduler sets it up with the clock).
    void Wake();
    // The job's request has ended: its place frees and the next goes.
    void Ended(std::size_t job);
    // The job's source asked to wait waitMs before it is asked again: the job
    // goes back to the front of its lane and waits; other lanes go on.
    void Requeue(std::size_t job, std::int64_t waitMs);
    // Asks nothing more and cuts every request in flight; Drained follows
    // once their ends have come.
    void Stop();

    bool Stopped() const { return stopped_; }
    // Jobs not dropped (as a gauge's maximum), and those whose request ended.
    int Planned() const { return static_cast<int>(jobs_.size()) - dropped_; }
    int Answered() const { return answered_; }
    int InFlight() const { return inFlight_; }
    int InFlight(std::size_t source) const;
    // Until when a source that asked to wait holds its places; nothing when
    // it does not.
    std::optional<std::int64_t> WaitingUntil(std::size_t source) const;

private:
    enum class State { Queued, Pausing, Starting, InFlight, Ended, Dropped };
    struct Job {
        std::size_t source = 0;
        State state = State::Queued;
    };
    // Room for one request at a time: a job pausing before its start, or in
    // flight. Which sources it has asked before: their next request waits
    // their pause.
    struct Place {
        std::optional<std::size_t> job;
        std::int64_t startAt = 0;
        std::vector<bool> askedBefore;
    };
    struct Lane {
        std::deque<std::size_t> queue;
        std::vector<Place> places;
    };
    struct Source {
        SourcePace pace;
        std::size_t lane = 0;
        std::int64_t waitUntil = 0;
        int inFlight = 0;
    };

    std::optional<std::size_t> NextJob(Lane& lane);
    void Fill();
    void FillPlace(Place& place, Lane& lane);
    void StartOn(Place& place, std::size_t job);
    void FreePlaceOf(std::size_t job);
    int PauseMs(const SourcePace& pace);
    void SetAlarm();
    void ReportIfDrained();
    bool AnythingLeft() const;

    RunClock& clock_;
    RunRequests& requests_;
    std::vector<Source> sources_;
    std::vector<Lane> lanes_;
    std::vector<Job> jobs_;
    int inFlight_ = 0;
    int answered_ = 0;
    int dropped_ = 0;
    bool stopped_ = false;
    bool drained_ = false;
    std::minstd_rand jitter_;
};

} // namespace tw
