/*
 * Runs one pass of Qt's event processing over pending events.
 */
#include "ui/Pump.h"

#include <QCoreApplication>

namespace tw {

void PumpMessages() {
    QCoreApplication::processEvents(QEventLoop::AllEvents);
}

} // namespace tw
