#pragma once

#include "web/core/RunScheduler.h"

#include <QElapsedTimer>
#include <QTimer>
#include <functional>

namespace tw {

// A run scheduler's clock on the window's event loop: a steady clock and
// one precise timer, so that a pause is waited without holding the window.
class RunTimer : public RunClock {
public:
    RunTimer();
    std::int64_t NowMs() const override;
    void OnAlarm(std::function<void()> wake) override;
    void WakeAt(std::int64_t ms) override;
    void CancelWake() override;

private:
    QElapsedTimer clock_;
    QTimer alarm_;
    std::function<void()> wake_;
};

} // namespace tw
