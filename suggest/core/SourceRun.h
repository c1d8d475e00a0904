#pragma once

#include "web/core/RunScheduler.h"

#include <cstdint>
#include <optional>
#include <string>

namespace tw {

// Where a suggestion or search volume run stands.
struct RunProgress {
    // What the request started last asks about.
    std::string asking;
    int inFlight = 0;
    int answered = 0;
    int planned = 0;
    // How much longer the source asked to be left alone, while it does.
    std::optional<std::int64_t> waitMs;
};

// What a suggestion or search volume run shows while it works.
class RunView {
public:
    virtual ~RunView() = default;
    // As each request starts and each answer comes.
    virtual void Progress(const RunProgress& progress) = 0;
    // Rows were appended: the row count text follows.
    virtual void RowsListed() {}
};

// Where a run on scheduler stands; starting counts the requests the
// scheduler is starting and does not count yet.
RunProgress ProgressOf(const RunScheduler& scheduler, const RunClock& clock, std::string asking, int starting);

// A source asked with a concurrency above one goes as the engine columns do
// side by side: a failed answer that says how long to wait (a 429 or 503 with
// Retry-After) rests the source and asks again, within the limits the engine
// columns keep. One at a time, it ends the run as any failure does. The wait
// before asking again, counted in waitsSoFar; nothing when the answer ends
// the run.
std::optional<std::int64_t> WaitBeforeAskingAgain(const SourcePace& pace, const std::optional<std::int64_t>& waitMs,
                                                  int& waitsSoFar);

} // namespace tw
