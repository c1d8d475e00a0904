#pragma once

#include "ui/FixedDialog.h"

#include <memory>
#include <string>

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

    // The text typed, once the dialog closed with OK.
    std::string ContainedText() const;

private:
    void btnOkClick();
    void edtTickFilterKeyDown(int key);

    std::unique_ptr<Ui::TfrmTickFilter> ui_;
};

} // namespace tw
