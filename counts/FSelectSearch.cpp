/*
 * Wraps the generated search-type form, publishing itself through the global frmSelSearch while it
 * is alive and reading the chosen search from its checkable boxes.
 */
#include "counts/FSelectSearch.h"

#include "ui_FSelectSearch.h"

namespace tw {

TfrmSelSearch* frmSelSearch = nullptr;

TfrmSelSearch::TfrmSelSearch(QWidget* parent) : FixedDialog(parent), ui_(std::make_unique<Ui::TfrmSelSearch>()) {
    ui_->setupUi(this);
    FixFrame();
    ui_->btnOk->setFocus();
    frmSelSearch = this;
}

TfrmSelSearch::~TfrmSelSearch() {
    // Clears the global only when it still points here, so that an older dialog's destruction
    // never wipes a newer one's pointer.
    if (frmSelSearch == this)
        frmSelSearch = nullptr;
}

bool TfrmSelSearch::PreciseChosen() const {
    return ui_->bsSkinCheckRadioBox1->isChecked();
}

} // namespace tw

namespace tw {

bool TfrmSelSearch::InTitlesChosen() const {
    return ui_->bsSkinCheckRadioBox3->isChecked();
}

} // namespace tw
