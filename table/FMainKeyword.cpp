/*
 * A dialog asking for the main keyword. OK, or Enter in the field, runs btnOkClick, which shows a
 * message and keeps the dialog open while the field is empty, and accepts otherwise; the caller
 * reads Keyword afterwards.
 */
#include "table/FMainKeyword.h"

#include "ui/MessageBox.h"
#include "ui/QtText.h"
#include "ui_FMainKeyword.h"

namespace tw {

TfrmMainKeyword::TfrmMainKeyword(QWidget* parent) : FixedDialog(parent), ui_(std::make_unique<Ui::TfrmMainKeyword>()) {
    ui_->setupUi(this);
    FixFrame();
    connect(ui_->btnOk, &QPushButton::clicked, this, [this] { Handle("btnOkClick", [this] { btnOkClick(); }); });
    connect(ui_->btnCancel, &QPushButton::clicked, this, &QDialog::reject);
    OnKeyDown(ui_->edtMainKeyword, [this](int key) { edtMainKeywordKeyDown(key); });
}

TfrmMainKeyword::~TfrmMainKeyword() = default;

std::string TfrmMainKeyword::Keyword() const {
    return FromQ(ui_->edtMainKeyword->text());
}

void TfrmMainKeyword::btnOkClick() {
    // Only a truly empty field is refused; text made only of spaces passes.
    if (ui_->edtMainKeyword->text().isEmpty()) {
        ShowMessageBox("Please add a Main Keyword.");
        return;
    }
    accept();
}

void TfrmMainKeyword::edtMainKeywordKeyDown(int key) {
    if (key == kKeyEnter)
        btnOkClick();
}

} // namespace tw
