/*
 * Two helpers shared by suggestion and search volume runs: a progress snapshot taken from a
 * RunScheduler, and the choice of whether a failed answer rests the source and asks again.
 */
#include "suggest/core/SourceRun.h"

#include "sources/core/SourceRequest.h"

#include <algorithm>

namespace tw {

RunProgress ProgressOf(const RunScheduler& scheduler, const RunClock& clock, std::string asking, int starting) {
    RunProgress progress{
        std::move(asking), scheduler.InFlight() + starting, scheduler.Answered(), scheduler.Planned(), {}};
    if (const auto until = scheduler.WaitingUntil(0))
        progress.waitMs = *until - clock.NowMs();
    return progress;
}

std::optional<std::int64_t> WaitBeforeAskingAgain(const SourcePace& pace, const std::optional<std::int64_t>& waitMs,
                                                  int& waitsSoFar) {
    // A wait longer than kLongestWaitMs, or one past the per-request count, ends the run instead.
    if (pace.concurrency <= 1 || !waitMs || waitsSoFar >= kMostWaitsPerRequest || *waitMs > kLongestWaitMs)
        return std::nullopt;
    ++waitsSoFar;
    // A shorter wait is raised to kShortestWaitMs.
    return std::max(kShortestWaitMs, *waitMs);
}

} // namespace tw
