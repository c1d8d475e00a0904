#pragma once

#include <QObject>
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

private:
    void Apply();
    void NumbersChanged(int first, int last);

    QTableView& view_;
    KeywordTableModel& model_;
    std::array<int, kColumns> widths_;
    int designWindowWidth_;
    int gained_ = 0;
    // The width the No column needs for the longest number shown so far.
    int numbersWidth_ = 0;
    int longestNumber_ = 0;
    bool applying_ = false;
};

} // namespace tw
