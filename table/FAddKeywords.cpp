/*
 * A dialog for adding keywords, either as one keyword typed in or as a list file whose path is
 * typed or picked with Browse. OK and Enter in either field both run btnOkClick. It refuses when
 * both ways are filled in, or when only a path is given and no such file exists; otherwise it
 * accepts. When both fields are empty it still closes with OK, and the caller then reads Keyword
 * and ListPath to learn which way was chosen.
 */
#include "table/FAddKeywords.h"

#include "base/Paths.h"
#include "table/KeywordImport.h"
#include "ui/FileDialogs.h"
#include "ui/MessageBox.h"
#include "ui/QtText.h"
#include "ui_FAddKeywords.h"

namespace tw {

TfrmAddKeywords::TfrmAddKeywords(QWidget* parent) : FixedDialog(parent), ui_(std::make_unique<Ui::TfrmAddKeywords>()) {
    ui_->setupUi(this);
    FixFrame();
    // OK runs through Handle under its handler's name; Cancel rejects the dialog directly, with no
    // checks.
    connect(ui_->btnOk, &QPushButton::clicked, this, [this] { Handle("btnOkClick", [this] { btnOkClick(); }); });
    connect(ui_->btnBrowse, &QPushButton::clicked, this,
            [this] { Handle("btnBrowseClick", [this] { btnBrowseClick(); }); });
    connect(ui_->btnCancel, &QPushButton::clicked, this, &QDialog::reject);
    OnKeyDown(ui_->edtAddKeyword, [this](int key) { edtAddKeywordKeyDown(key); });
    OnKeyDown(ui_->edtList, [this](int key) { edtListKeyDown(key); });
}

TfrmAddKeywords::~TfrmAddKeywords() = default;

std::string TfrmAddKeywords::Keyword() const {
    return FromQ(ui_->edtAddKeyword->text());
}

std::string TfrmAddKeywords::ListPath() const {
    return FromQ(ui_->edtList->text());
}

void TfrmAddKeywords::btnOkClick() {
    // Only an empty field counts as no keyword, so a field holding just spaces counts as a keyword
    // typed.
    const bool haveKeyword = !ui_->edtAddKeyword->text().isEmpty();
    const std::string list = FromQ(ui_->edtList->text());
    if (haveKeyword && !list.empty()) {
        ShowMessageBox("Please select only one way to add keywords.");
        return;
    }
    // Here a typed keyword means the list path is empty, because both together returned above; so
    // the file is checked only when a path stands alone.
    if (!haveKeyword && !list.empty() && !FileExists(list)) {
        ShowMessageBox("Please select a valid file.");
        return;
    }
    accept();
}

void TfrmAddKeywords::btnBrowseClick() {
    FileDialogRequest request;
    request.kind = FileDialogRequest::Open;
    request.title = "Open file";
    request.filter = "Text files (*.txt)|*.txt";
    request.folder = ProgramFolder();
    // When the file dialog gives back no path, the field keeps whatever text it had.
    if (const auto path = RunFileDialog(request))
        ui_->edtList->setText(ToQ(*path));
}

void TfrmAddKeywords::edtAddKeywordKeyDown(int key) {
    // Enter in either field goes through the same checks as OK, so the dialog never closes on
    // input that those checks would refuse.
    if (key == kKeyEnter)
        btnOkClick();
}

void TfrmAddKeywords::edtListKeyDown(int key) {
    if (key == kKeyEnter)
        btnOkClick();
}

} // namespace tw
