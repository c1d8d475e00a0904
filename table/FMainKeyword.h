#pragma once

#include "ui/FixedDialog.h"

#include <memory>
#include <string>

namespace Ui {
class TfrmMainKeyword;
}

namespace tw {

// Asks for the main keyword; closes with OK only when the field is not empty.
class TfrmMainKeyword : public FixedDialog {
    Q_OBJECT
public:
    explicit TfrmMainKeyword(QWidget* parent = nullptr);
    ~TfrmMainKeyword() override;

    // The keyword as typed, once the dialog closed with OK.
    std::string Keyword() const;

private:
    void btnOkClick();
    void edtMainKeywordKeyDown(int key);

    std::unique_ptr<Ui::TfrmMainKeyword> ui_;
};

} // namespace tw
