// The main window's handlers for: the session journal. They read the window
// and call the subsystem, which holds the logic.
#include "app/FMain.h"

#include "table/SessionJournal.h"
#include "ui/QtText.h"
#include "ui_FMain.h"

#include <QLabel>

namespace tw {

void TfrmMain::FollowJournal() {
    if (!journal_)
        return;
    if (std::optional<SavedSession> session = journal_->TakeRestored()) {
        Items.ReplaceRows(std::move(session->rows));
        Items.SetRowsChecked(session->checked, true);
        RestoreExtras(Items, std::move(session->extras));
        MainKeyword = session->values.mainKeyword;
        ShowMainKeyword();
        Sort.SortColumn = session->values.sortColumn;
        Sort.SortAscending = session->values.sortAscending;
        ShowSort();
        UpdateRowCount(rcItemsListed);
    }
    journal_->Follow(Items);
    KeepSessionValues();
}

void TfrmMain::KeepSessionValues() {
    if (journal_)
        journal_->KeepValues({MainKeyword, Sort.SortColumn, Sort.SortAscending});
}

void TfrmMain::ShowMainKeyword() {
    ui_->bsSkinStatusPanel1->setText(ToQ("Main Keyword: " + MainKeyword));
}

} // namespace tw
