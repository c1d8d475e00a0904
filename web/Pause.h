#pragma once

#include "web/core/StopState.h"

namespace tw {

// Waits ms milliseconds while the window goes on handling events, as the
// pause between two requests to one engine; a stop (the Stop button,
// closing the window) ends it at once, and none starts once one is set.
void PauseWithEvents(StopState& stop, int ms);

} // namespace tw
