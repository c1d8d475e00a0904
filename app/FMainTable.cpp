// The main window's handlers for: the main keyword and "Group by results".
// The table's own handlers are its panel's (table/TablePanel).
#include "app/FMain.h"

#include "counts/FGroupByResults.h"
#include "table/FMainKeyword.h"
#include "table/TablePanel.h"
#include "ui/ModalGate.h"
#include "ui/QtText.h"
#include "ui_FMain.h"

#include <QLabel>

namespace tw {

void TfrmMain::btnMainKeywordClick() {
    TfrmMainKeyword dialog(this);
    if (ModalGate::Exec(dialog) != QDialog::Accepted)
        return;
    MainKeyword = dialog.Keyword();
    ShowMainKeyword();
    ui_->MainStatusPanel->setText(QString());
    KeepSessionValues();
}

void TfrmMain::actGroupByResultsClick() {
    if (GroupByResults(table_->Rows(), table_->ViewSettings().sharedPages, this))
        table_->ShowExtraColumn(ExtraColumn::Group, true);
}

} // namespace tw
