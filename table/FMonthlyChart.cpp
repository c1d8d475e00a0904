/*
 * Draws one keyword's monthly figures and shows them in a dialog. MonthsChart keeps its own copy
 * of the MonthlySearches and paints from it on each repaint. It gathers the figures while finding
 * their lowest and highest, writes those two on the vertical axis, names the months under the plot
 * and leaves the line itself to DrawMonths. TfrmMonthlyChart stacks a heading with the trend text,
 * the chart taking all spare height, and a Close button.
 */
#include "table/FMonthlyChart.h"

#include "table/TrendDelegate.h"
#include "table/core/Decimal.h"
#include "ui/QtText.h"

#include <QDialogButtonBox>
#include <QLabel>
#include <QPainter>
#include <QVBoxLayout>
#include <algorithm>

namespace tw {

namespace {
// Index 0 is January; paintEvent picks a name with a month index worked out modulo 12.
constexpr const char* kMonthNames[] = {"Jan", "Feb", "Mar", "Apr", "May", "Jun",
                                       "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};
} // namespace

MonthsChart::MonthsChart(const MonthlySearches& months, QWidget* parent) : QWidget(parent), months_(months) {
    setAccessibleName(ToQ(TrendText(months_)));
    setAccessibleDescription(ToQ(MonthlyFiguresText(months_)));
    setMinimumSize(360, 180);
}

void MonthsChart::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.fillRect(rect(), palette().base());
    const QFontMetrics metrics(font());
    std::uint64_t low = 0;
    std::uint64_t high = 0;
    bool any = false;
    QVariantList figures;
    for (const auto& f : months_.figures) {
        // A missing month goes in as a null QVariant, so each month keeps its own index in the
        // list handed to DrawMonths.
        figures.append(f ? QVariant(static_cast<double>(*f)) : QVariant());
        if (f) {
            // The first present figure sets both bounds and later ones widen them; when no month
            // has a figure, both stay 0.
            low = any ? std::min(low, *f) : *f;
            high = any ? std::max(high, *f) : *f;
            any = true;
        }
    }
    // The label column is as wide as the highest figure written with thousands separators, plus 12
    // pixels, leaving a 6 pixel gap after the right-aligned labels.
    const int labelWidth = metrics.horizontalAdvance(ToQ(WithThousands(high))) + 12;
    // One text line is kept above the plot and three below it for the month names; 16 pixels are
    // kept on the right.
    const QRectF plot(labelWidth, metrics.height(), width() - labelWidth - 16, height() - 3 * metrics.height());
    painter.setPen(palette().mid().color());
    painter.drawLine(plot.bottomLeft(), plot.bottomRight());
    painter.drawLine(plot.bottomLeft(), plot.topLeft());
    painter.setPen(palette().text().color());
    // Range labels appear only when at least one figure exists, each centred on the top or bottom
    // edge of the plot.
    if (any) {
        painter.drawText(QRectF(0, plot.top() - metrics.height() / 2.0, labelWidth - 6, metrics.height()),
                         Qt::AlignRight | Qt::AlignVCenter, ToQ(WithThousands(high)));
        painter.drawText(QRectF(0, plot.bottom() - metrics.height() / 2.0, labelWidth - 6, metrics.height()),
                         Qt::AlignRight | Qt::AlignVCenter, ToQ(WithThousands(low)));
    }
    // The months beneath, oldest first, ending with the last month given.
    const double step = plot.width() / (kTrendMonths - 1);
    for (int i = 0; i < kTrendMonths; ++i) {
        // lastMonth counts from 1, and the double modulo keeps C++'s negative remainders inside 0
        // to 11. If kTrendMonths is 12 and lastMonth is 3, i = 0 gives ((2 - 11) % 12 + 12) % 12 =
        // 3 (Apr), and i = 11 gives 2 (Mar).
        const int month = ((months_.lastMonth - 1 - (kTrendMonths - 1 - i)) % 12 + 12) % 12;
        // Each label is 40 pixels wide and centred under its point, which is step * i from the
        // left edge.
        const QRectF label(plot.left() + step * i - 20, plot.bottom() + 4, 40, metrics.height());
        painter.drawText(label, Qt::AlignHCenter | Qt::AlignTop, QString::fromLatin1(kMonthNames[month]));
    }
    DrawMonths(painter, plot, figures, palette().highlight().color());
}

TfrmMonthlyChart::TfrmMonthlyChart(const std::string& keyword, const MonthlySearches& months, QWidget* parent)
    : QDialog(parent) {
    setObjectName(QStringLiteral("frmMonthlyChart"));
    setWindowTitle(QStringLiteral("Monthly searches"));
    auto* layout = new QVBoxLayout(this);
    auto* heading = new QLabel(ToQ(keyword + ": " + TrendText(months)), this);
    heading->setObjectName(QStringLiteral("lblTrend"));
    layout->addWidget(heading);
    auto* chart = new MonthsChart(months, this);
    chart->setObjectName(QStringLiteral("chartMonths"));
    // The stretch of 1 gives the chart all the height the heading and buttons leave.
    layout->addWidget(chart, 1);
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Close, this);
    // The Close button emits rejected, so closing the dialog goes through reject.
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    layout->addWidget(buttons);
}

} // namespace tw
