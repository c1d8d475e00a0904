#pragma once

#include <QStyledItemDelegate>
#include <QVariantList>

class QPainter;

namespace tw {

// Draws the twelve months of a Trend cell as a small line instead of its
// text; every other cell is drawn as usual. The text stays the cell's
// accessible text.
class TrendDelegate : public QStyledItemDelegate {
    Q_OBJECT
public:
    explicit TrendDelegate(QObject* parent = nullptr) : QStyledItemDelegate(parent) {}
    void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override;
};

// Draws months (numbers, invalid where a month has no figure) as a line
// through rect, its lowest figure at the bottom: the cell's picture and
// the chart's.
void DrawMonths(QPainter& painter, const QRectF& rect, const QVariantList& months, const QColor& color);

} // namespace tw
