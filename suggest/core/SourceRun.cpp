#include "suggest/core/SourceRun.h"

#include <random>

namespace tw {

bool PauseBeforeRequest(const Pacing& pacing, int requestsBefore, StopState& stop, RunView& view) {
    if (stop.IsSet())
        return false;
    if (requestsBefore == 0 || (pacing.pauseMs <= 0 && pacing.jitterMs <= 0))
        return true;
    int ms = pacing.pauseMs;
    if (pacing.jitterMs > 0) {
        static thread_local std::minstd_rand jitter{std::random_device{}()};
        ms += std::uniform_int_distribution<int>(0, pacing.jitterMs)(jitter);
    }
    view.Pause(ms);
    return !stop.IsSet();
}

} // namespace tw
