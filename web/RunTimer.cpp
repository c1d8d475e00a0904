#include "web/RunTimer.h"

#include <algorithm>
#include <limits>

namespace tw {

RunTimer::RunTimer() {
    clock_.start();
    alarm_.setSingleShot(true);
    alarm_.setTimerType(Qt::PreciseTimer);
    QObject::connect(&alarm_, &QTimer::timeout, &alarm_, [this] {
        // A copy: the wake may set the next alarm, or end the run.
        const std::function<void()> wake = wake_;
        if (wake)
            wake();
    });
}

std::int64_t RunTimer::NowMs() const {
    return clock_.elapsed();
}

void RunTimer::OnAlarm(std::function<void()> wake) {
    wake_ = std::move(wake);
}

void RunTimer::WakeAt(std::int64_t ms) {
    const std::int64_t wait = std::clamp<std::int64_t>(ms - NowMs(), 0, std::numeric_limits<int>::max());
    alarm_.start(static_cast<int>(wait));
}

void RunTimer::CancelWake() {
    alarm_.stop();
}

} // namespace tw
