/*
 * A dialog asking for the text that the keywords of the rows to tick contain. OK, or Enter in the
 * field, runs btnOkClick, which refuses an empty field with a message and accepts otherwise; the
 * caller then reads ContainedText.
 */
#include "table/FTickFilter.h"

#include "ui/MessageBox.h"
#include "ui/QtText.h"
#include "ui_FTickFilter.h"

namespace tw {

TfrmTickFilter::TfrmTickFilter(QWidget* parent) : FixedDialog(parent), ui_(std::make_unique<Ui::TfrmTickFilter>()) {
    ui_->setupUi(this);
    FixFrame();
    // OK runs through Handle under its handler's name; Cancel rejects at once.
    connect(ui_->btnOk, &QPushButton::clicked, this, [this] { Handle("btnOkClick", [this] { btnOkClick(); }); });
    connect(ui_->btnCancel, &QPushButton::clicked, this, &QDialog::reject);
    OnKeyDown(ui_->edtTickFilter, [this](int key) { edtTickFilterKeyDown(key); });
}

TfrmTickFilter::~TfrmTickFilter() = default;

std::string TfrmTickFilter::ContainedText() const {
    return FromQ(ui_->edtTickFilter->text());
}

void TfrmTickFilter::btnOkClick() {
    // Every keyword contains the empty text: ticking them all is "Select All".
    if (ui_->edtTickFilter->text().isEmpty()) {
        ShowMessageBox("Please type the text that the keywords contain.");
        return;
    }
    accept();
}

void TfrmTickFilter::edtTickFilterKeyDown(int key) {
    // Enter acts as OK, with the same refusal of empty text.
    if (key == kKeyEnter)
        btnOkClick();
}

} // namespace tw
