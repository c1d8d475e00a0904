#pragma once

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QEvent>
#include <QEventLoop>
#include <QTimer>
#include <functional>

namespace tw::test {

// Handles events until done() holds or timeoutMs have passed; whether it
// holds. (QTRY_ macros report to QtTest, not to GoogleTest, and would let a
// failure pass unnoticed.)
//
// It waits in the event loop for the next event, as the program's own loop
// does, instead of sleeping between turns as QTest::qWait does: a run on
// loopback needs several turns per request, and a sleep in each set its pace
// (about 2.7 ms a request). A tick wakes the wait every 2 ms so that a
// condition that comes true without an event of its own is still seen.
inline bool EventsUntil(const std::function<bool()>& done, int timeoutMs = 1000) {
    const QDeadlineTimer deadline(timeoutMs);
    QTimer tick;
    tick.setTimerType(Qt::PreciseTimer);
    tick.start(2);
    while (!done()) {
        if (deadline.hasExpired())
            return false;
        QCoreApplication::processEvents(QEventLoop::AllEvents | QEventLoop::WaitForMoreEvents);
        // As qWait does: objects let go of with deleteLater go now.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
    return true;
}

} // namespace tw::test
