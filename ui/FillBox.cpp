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

void FillBox::Fill() {
    for (QObject* child : children())
        if (child->isWidgetType())
            static_cast<QWidget*>(child)->setGeometry(rect());
}

} // namespace tw
