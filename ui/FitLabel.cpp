#include "ui/FitLabel.h"

#include <QHelpEvent>
#include <QPainter>
#include <QStyle>
#include <QToolTip>

namespace tw {

void FitLabel::paintEvent(QPaintEvent* event) {
    const QRect room = contentsRect().adjusted(margin(), margin(), -margin(), -margin());
    const QString whole = text();
    const QString shown = fontMetrics().elidedText(whole, Qt::ElideRight, room.width());
    cut_ = shown != whole;
    // Said once per change of text or width, where the paint finds it out.
    const QString description = cut_ ? whole : QString();
    if (accessibleDescription() == ownDescription_ && description != ownDescription_) {
        setAccessibleDescription(description);
        ownDescription_ = description;
    }
    if (!cut_) {
        QLabel::paintEvent(event);
        return;
    }
    QPainter painter(this);
    style()->drawItemText(&painter, room, static_cast<int>(QStyle::visualAlignment(layoutDirection(), alignment())),
                          palette(), isEnabled(), shown, foregroundRole());
}

bool FitLabel::event(QEvent* event) {
    if (event->type() == QEvent::ToolTip && cut_) {
        // The whole text, above any tooltip of its own (a reason).
        const QString own = toolTip();
        QToolTip::showText(static_cast<QHelpEvent*>(event)->globalPos(), own.isEmpty() ? text() : text() + "\n" + own,
                           this);
        return true;
    }
    return QLabel::event(event);
}

} // namespace tw
