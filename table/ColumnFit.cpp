#include "table/ColumnFit.h"

#include "table/KeywordTableModel.h"

#include <QHeaderView>
#include <QStyle>
#include <QTableView>
#include <algorithm>

namespace tw {

namespace {
constexpr int kNoColumn = 0;
constexpr int kKeywordsColumn = 1;
constexpr int kMostWidth = 4000;
} // namespace

ColumnFit::ColumnFit(QTableView& view, KeywordTableModel& model, const std::array<int, kColumns>& widths,
                     int designWindowWidth)
    : QObject(&view), view_(view), model_(model), widths_(widths), designWindowWidth_(designWindowWidth) {
    QHeaderView& header = *view_.horizontalHeader();
    connect(&header, &QHeaderView::sectionResized, this, [this](int column, int, int size) {
        if (applying_ || column < 0 || column >= kColumns)
            return;
        // The user's drag: the width is theirs, apart from what the window adds.
        widths_[static_cast<std::size_t>(column)] = column == kKeywordsColumn ? std::max(1, size - gained_) : size;
    });
    connect(&model_, &QAbstractItemModel::rowsInserted, this,
            [this](const QModelIndex&, int first, int last) { NumbersChanged(first, last); });
    scan_.setSingleShot(true);
    scan_.setInterval(0);
    connect(&scan_, &QTimer::timeout, this, [this] { ScanNumbersFrom(scanNext_); });
    connect(&model_, &QAbstractItemModel::modelReset, this, [this] { ScanNumbersFrom(0); });
    // Rows removed move the rest up, past where the scan has got to.
    connect(&model_, &QAbstractItemModel::rowsRemoved, this, [this] {
        if (scan_.isActive())
            ScanNumbersFrom(0);
    });
    connect(&model_, &QAbstractItemModel::dataChanged, this, [this](const QModelIndex& from, const QModelIndex& to) {
        if (from.column() == kNoColumn)
            NumbersChanged(from.row(), to.row());
    });
    Apply();
}

void ColumnFit::ScanNumbersFrom(int first) {
    const int rows = model_.rowCount();
    const int last = std::min(rows - 1, first + kRowsPerTurn - 1);
    NumbersChanged(first, last);
    scanNext_ = last + 1;
    if (scanNext_ < rows)
        scan_.start();
    else
        scan_.stop();
}

void ColumnFit::NumbersChanged(int first, int last) {
    // Bytes stand for characters: numbers are ASCII, and a label of other
    // characters is at worst given more room than it needs.
    const KeywordTable& table = model_.Table();
    int longest = longestNumber_;
    for (int row = first; row <= last; ++row)
        longest = std::max(longest, static_cast<int>(table.GetCell(model_.Shown().TableRow(row), kNoColumn).size()));
    // A label longer than this is no number to fit.
    longest = std::min(longest, 40);
    if (longest == longestNumber_)
        return;
    longestNumber_ = longest;
    // The check box, the number in the widest digits, and the cell's margins.
    const QStyle& style = *view_.style();
    numbersWidth_ = style.pixelMetric(QStyle::PM_IndicatorWidth, nullptr, &view_) +
                    view_.fontMetrics().horizontalAdvance(QString(longest, QLatin1Char('0'))) +
                    4 * (style.pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, &view_) + 1) + 4;
    Apply();
}

void ColumnFit::WindowResized(int windowWidth) {
    gained_ = std::max(0, windowWidth - designWindowWidth_);
    Apply();
}

void ColumnFit::Apply() {
    applying_ = true;
    QHeaderView& header = *view_.horizontalHeader();
    for (int c = 0; c < kColumns && c < header.count(); ++c) {
        int width = widths_[static_cast<std::size_t>(c)];
        if (c == kKeywordsColumn)
            width += gained_;
        if (c == kNoColumn)
            width = std::max(width, numbersWidth_);
        if (header.sectionSize(c) != width)
            header.resizeSection(c, width);
    }
    applying_ = false;
}

std::vector<int> ColumnFit::Widths() const {
    return {widths_.begin(), widths_.end()};
}

void ColumnFit::SetWidths(const std::vector<int>& widths) {
    if (widths.size() != widths_.size() ||
        std::any_of(widths.begin(), widths.end(), [](int w) { return w < 1 || w > kMostWidth; }))
        return;
    std::copy(widths.begin(), widths.end(), widths_.begin());
    Apply();
}

} // namespace tw
