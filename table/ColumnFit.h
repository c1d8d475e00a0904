#pragma once

#include <QObject>
#include <QTimer>
#include <array>
#include <vector>

class QTableView;

namespace tw {

class KeywordTableModel;

// The keyword table's column widths: the Keywords column takes the width the
// window gains over its design width, the No column widens to fit its
// longest number, and a width the user sets is kept (and can be kept across
// starts through Widths and SetWidths). At the design width with short
// numbers every column keeps its design width.
class ColumnFit : public QObject {
    Q_OBJECT
public:
    static constexpr int kColumns = 6;
    ColumnFit(QTableView& view, KeywordTableModel& model, const std::array<int, kColumns>& widths,
              int designWindowWidth);

    // The window is now this wide.
    void WindowResized(int windowWidth);
    // The widths as the user set them, without what the window's width adds.
    std::vector<int> Widths() const;
    // Widths kept from an earlier start; a list of another length or with
    // widths out of reason is ignored.
    void SetWidths(const std::vector<int>& widths);

    // A reset reads the numbers of this many rows at once and the rest
    // over the next turns of the event loop: a million rows in one turn held
    // the window some 40 ms.
    static constexpr int kRowsPerTurn = 1 << 16;

private:
    void Apply();
    void NumbersChanged(int first, int last);
    void ScanNumbersFrom(int first);

    QTableView& view_;
    KeywordTableModel& model_;
    std::array<int, kColumns> widths_;
    int designWindowWidth_;
    int gained_ = 0;
    // The width the No column needs for the longest number shown so far.
    int numbersWidth_ = 0;
    int longestNumber_ = 0;
    bool applying_ = false;
    // The rows of a reset still to be read, from scanNext_ on.
    QTimer scan_;
    int scanNext_ = 0;
};

} // namespace tw
