#include "ui/FillBox.h"

#include <QChildEvent>

namespace tw {

FillBox::FillBox(QWidget* parent) : QWidget(parent) {}

void FillBox::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    Fill();
}

void FillBox::childEvent(QChildEvent* event) {
    QWidget::childEvent(event);
    if (event->added() || event->polished())
        Fill();
}

// A fixed size, not just a geometry: a child whose minimum and maximum sizes
// are equal does not even tell the box when its hints change.
void FillBox::Fill() {
    for (QObject* child : children()) {
        if (!child->isWidgetType())
            continue;
        auto* widget = static_cast<QWidget*>(child);
        widget->setFixedSize(size());
        widget->move(0, 0);
    }
}

} // namespace tw
