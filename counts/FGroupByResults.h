#pragma once

#include <QDialog>

class QSpinBox;

namespace tw {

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

} // namespace tw
