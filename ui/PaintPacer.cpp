#include "ui/PaintPacer.h"

#include <QCoreApplication>
#include <QEvent>
#include <QTimerEvent>
#include <QWidget>

namespace tw {

PaintPacer::PaintPacer(QWidget& window) : QObject(&window), window_(window) {
    clock_.start();
    window_.installEventFilter(this);
}

qint64 PaintPacer::NowMs() const {
    return nowMs_ ? nowMs_() : clock_.elapsed();
}

bool PaintPacer::eventFilter(QObject* watched, QEvent* event) {
    if (watched != &window_ || event->type() != QEvent::UpdateRequest)
        return false;
    const qint64 now = NowMs();
    if (!release_ && painted_ && now - lastPaintMs_ < kFrameMs) {
        // Whatever changes meanwhile is painted with the held update.
        if (!held_.isActive())
            held_.start(static_cast<int>(kFrameMs - (now - lastPaintMs_)), Qt::PreciseTimer, this);
        return true;
    }
    release_ = false;
    held_.stop();
    painted_ = true;
    lastPaintMs_ = now;
    return false;
}

void PaintPacer::timerEvent(QTimerEvent* event) {
    if (event->timerId() != held_.timerId()) {
        QObject::timerEvent(event);
        return;
    }
    held_.stop();
    release_ = true;
    // A new request of our own: the window's repaint manager does not post
    // another while the one held back counts as sent.
    QCoreApplication::postEvent(&window_, new QEvent(QEvent::UpdateRequest), Qt::LowEventPriority);
}

} // namespace tw
