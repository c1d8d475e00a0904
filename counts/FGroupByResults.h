#pragma once

#include <QDialog>

class QSpinBox;

namespace tw {

class KeywordTable;

// "Group by results": how many of their first ten result pages two
// keywords must share to be one page's keywords (3 to 7).
class TfrmGroupByResults : public QDialog {
    Q_OBJECT
public:
    explicit TfrmGroupByResults(int shared, QWidget* parent = nullptr);
    int SharedPages() const;

private:
    QSpinBox* shared_;
};

// "Group by results...": asks how many pages keywords must share, then
// groups the rows. False when the user cancels or no row has result
// addresses (said in a message); sharedPages keeps the answer.
bool GroupByResults(KeywordTable& rows, int& sharedPages, QWidget* parent);

} // namespace tw
