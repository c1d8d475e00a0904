#pragma once

#include "ui/FixedDialog.h"

#include <memory>

class QLabel;
class QLineEdit;
class QPushButton;

namespace Ui {
class TfrmTickFilter;
}

namespace tw {

// Asks for the text that the keywords of the rows to tick contain; closes
// with OK only when the field is not empty.
class TfrmTickFilter : public FixedDialog {
    Q_OBJECT
public:
    explicit TfrmTickFilter(QWidget* parent = nullptr);
    ~TfrmTickFilter() override;

    QLabel* lblTickFilter = nullptr;
    QLineEdit* edtTickFilter = nullptr;
    QPushButton* btnOk = nullptr;
    QPushButton* btnCancel = nullptr;

    void btnOkClick();
    void edtTickFilterKeyDown(int key);

private:
    std::unique_ptr<Ui::TfrmTickFilter> ui_;
};

} // namespace tw
