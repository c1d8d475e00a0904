#include "table/FTickFilter.h"

#include "ui/MessageBox.h"
#include "ui_FTickFilter.h"

namespace tw {

TfrmTickFilter::TfrmTickFilter(QWidget* parent) : FixedDialog(parent), ui_(std::make_unique<Ui::TfrmTickFilter>()) {
    ui_->setupUi(this);
    FixFrame();
    lblTickFilter = ui_->lblTickFilter;
    edtTickFilter = ui_->edtTickFilter;
    btnOk = ui_->btnOk;
    btnCancel = ui_->btnCancel;
    connect(btnOk, &QPushButton::clicked, this, [this] { Handle("btnOkClick", [this] { btnOkClick(); }); });
    connect(btnCancel, &QPushButton::clicked, this, &QDialog::reject);
    OnKeyDown(edtTickFilter, [this](int key) { edtTickFilterKeyDown(key); });
}

TfrmTickFilter::~TfrmTickFilter() = default;

void TfrmTickFilter::btnOkClick() {
    // Every keyword contains the empty text: ticking them all is "Select All".
    if (edtTickFilter->text().isEmpty()) {
        ShowMessageBox("Please type the text that the keywords contain.");
        return;
    }
    accept();
}

void TfrmTickFilter::edtTickFilterKeyDown(int key) {
    if (key == kKeyEnter)
        btnOkClick();
}

} // namespace tw
