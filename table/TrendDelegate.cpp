/*
 * Paints Trend cells as a line of their monthly figures. For a cell whose model gives month data,
 * the delegate draws the usual item background and selection without text, then DrawMonths scales
 * the valid figures between the lowest and highest into the cell's inner rectangle. Cells without
 * month data are painted unchanged.
 */
#include "table/TrendDelegate.h"

#include "table/KeywordTableModel.h"

#include <QApplication>
#include <QPainter>
#include <QPainterPath>
#include <algorithm>

namespace tw {

// The low and high are taken over valid months only, so a missing month never counts as zero.
void DrawMonths(QPainter& painter, const QRectF& rect, const QVariantList& months, const QColor& color) {
    double low = 0;
    double high = 0;
    bool any = false;
    for (const QVariant& m : months)
        if (m.isValid()) {
            const double v = m.toDouble();
            low = any ? std::min(low, v) : v;
            high = any ? std::max(high, v) : v;
            any = true;
        }
    // A single month gives no line, because the step below would divide by zero.
    if (!any || months.size() < 2)
        return;
    // When all figures are equal, the span of 1 avoids a division by zero, and the line is drawn
    // flat through the middle.
    const double span = high > low ? high - low : 1;
    // Months are spread evenly from the left edge to the right edge. For example, 12 months across
    // 110 pixels gives a step of 10.
    const double step = rect.width() / static_cast<double>(months.size() - 1);
    QPainterPath path;
    bool drawing = false;
    for (int i = 0; i < months.size(); ++i) {
        // A month without a figure breaks the line: nothing is made up.
        if (!months[i].isValid()) {
            drawing = false;
            continue;
        }
        // For example, with low 100, high 300, a value of 200, and a rectangle from top 0 to
        // bottom 20, y is 20 - 0.5 × 20 = 10.
        const double y =
            high > low ? rect.bottom() - (months[i].toDouble() - low) / span * rect.height() : rect.center().y();
        const QPointF point(rect.left() + step * i, y);
        if (drawing)
            path.lineTo(point);
        else
            path.moveTo(point);
        drawing = true;
    }
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(QPen(color, 1.5));
    painter.drawPath(path);
    painter.restore();
}

void TrendDelegate::paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const {
    const QVariant months = index.data(KeywordTableModel::kMonthsRole);
    // No month data means an ordinary cell, painted by the base class.
    if (!months.isValid()) {
        QStyledItemDelegate::paint(painter, option, index);
        return;
    }
    QStyleOptionViewItem opt = option;
    initStyleOption(&opt, index);
    // Clearing the text keeps the background and selection but stops the number from being printed
    // under the line.
    opt.text.clear();
    const QWidget* widget = option.widget;
    QStyle* style = widget ? widget->style() : QApplication::style();
    style->drawControl(QStyle::CE_ItemViewItem, &opt, painter, widget);
    // The line is inset 4 pixels at the sides and 3 at the top and bottom, so it stays clear of
    // the grid.
    const QRectF area = QRectF(option.rect).adjusted(4, 3, -4, -3);
    // On a selected row, the line takes the highlighted text color so it stays visible against the
    // selection.
    const QColor color = option.state & QStyle::State_Selected ? option.palette.highlightedText().color()
                                                               : option.palette.text().color();
    DrawMonths(*painter, area, months.toList(), color);
}

} // namespace tw
