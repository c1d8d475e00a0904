/*
 * Runs a nested event loop until a precise single-shot timer fires or a stop quits it; a zero or
 * negative wait, or a stop already set, returns at once.
 */
#include "web/Pause.h"

#include <QEventLoop>
#include <QTimer>

namespace tw {

void PauseWithEvents(StopState& stop, int ms) {
    if (ms <= 0 || stop.IsSet())
        return;
    QEventLoop loop;
    QTimer timer;
    timer.setSingleShot(true);
    timer.setTimerType(Qt::PreciseTimer);
    QObject::connect(&timer, &QTimer::timeout, &loop, &QEventLoop::quit);
    const auto cut = stop.CutWith([&loop] { loop.quit(); });
    timer.start(ms);
    loop.exec();
}

} // namespace tw
