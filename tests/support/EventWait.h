#pragma once

#include <QDeadlineTimer>
#include <QTest>
#include <functional>

namespace tw::test {

// Handles events until done() holds or timeoutMs have passed; whether it
// holds. (QTRY_ macros report to QtTest, not to GoogleTest, and would let a
// failure pass unnoticed.)
inline bool EventsUntil(const std::function<bool()>& done, int timeoutMs = 1000) {
    const QDeadlineTimer deadline(timeoutMs);
    while (!done()) {
        if (deadline.hasExpired())
            return false;
        QTest::qWait(2);
    }
    return true;
}

} // namespace tw::test
