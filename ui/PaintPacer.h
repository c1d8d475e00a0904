#pragma once

#include <QBasicTimer>
#include <QElapsedTimer>
#include <QObject>
#include <functional>

class QWidget;

namespace tw {

// Paints a window at most once per screen frame. A download pumps events
// several times per request, and each pump would otherwise paint the status
// bar, the gauge and the table again, thousands of times a second. An update
// that comes within a frame of the last paint is held back and delivered when
// the frame is over, so the window always ends up showing its latest state.
// Both kinds of update are paced: the posted one of update() and the one
// that repaint() sends at once.
class PaintPacer : public QObject {
public:
    static constexpr int kFrameMs = 16;

    // Watches window's updates for as long as both live; a child of window.
    explicit PaintPacer(QWidget& window);

    // Tests stop the clock to see that updates within one frame are held.
    void SetClockForTesting(std::function<qint64()> nowMs) { nowMs_ = std::move(nowMs); }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void timerEvent(QTimerEvent* event) override;

private:
    qint64 NowMs() const;

    QWidget& window_;
    QElapsedTimer clock_;
    std::function<qint64()> nowMs_;
    qint64 lastPaintMs_ = 0;
    bool painted_ = false;
    // The held update is due: the next one goes through whatever the clock says.
    bool release_ = false;
    QBasicTimer held_;
};

} // namespace tw
