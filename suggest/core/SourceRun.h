#pragma once

#include "web/core/StopState.h"

#include <string>

namespace tw {

// What a suggestion or search volume run shows while it works.
class RunView {
public:
    virtual ~RunView() = default;
    // A request is about to be made about what: the done-th of the planned
    // so far.
    virtual void Asking(const std::string& what, int done, int planned) = 0;
    // Waits ms milliseconds while the window handles events; a stop ends the
    // wait at once.
    virtual void Pause(int ms) = 0;
};

// The pause before every request to a source but the first, plus a random
// extra of up to jitterMs.
struct Pacing {
    int pauseMs = 0;
    int jitterMs = 0;
};

// Waits as pacing asks before a request, unless it is a run's first; false
// when a stop came first or during the wait.
bool PauseBeforeRequest(const Pacing& pacing, int requestsBefore, StopState& stop, RunView& view);

} // namespace tw
