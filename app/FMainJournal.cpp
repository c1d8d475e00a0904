// The main window's handlers for: the session journal. They read the window
// and call the subsystem, which holds the logic.
#include "app/FMain.h"

#include "table/SessionJournal.h"
#include "table/TablePanel.h"
#include "ui/QtText.h"
#include "ui_FMain.h"

#include <QLabel>

namespace tw {

void TfrmMain::FollowJournal() {
    if (!journal_)
        return;
    if (journal_->Restoring()) {
        // A large session is read on its own thread: the window shows and
        // answers meanwhile, and nothing can change the rows or start a run
        // until they are in.
        setEnabled(false);
        const std::string before = FromQ(ui_->MainStatusPanel->text());
        ShowStatus("Restoring the last session...");
        connect(
            journal_, &SessionJournal::Restored, this,
            [this, before] {
                RunHandler("FollowJournal", [this, &before] {
                    ShowStatus(before);
                    setEnabled(true);
                    // As at an ordinary start: the first control in the tab
                    // order has the keyboard.
                    if (isActiveWindow() && !focusWidget())
                        focusNextChild();
                    FollowJournal();
                });
            },
            Qt::SingleShotConnection);
        return;
    }
    if (std::optional<SavedSession> session = journal_->TakeRestored()) {
        MainKeyword = session->values.mainKeyword;
        ShowMainKeyword();
        table_->Restore(std::move(*session));
    }
    journal_->Follow(table_->Rows());
    KeepSessionValues();
}

void TfrmMain::KeepSessionValues() {
    if (journal_)
        journal_->KeepValues(table_->Values());
}

void TfrmMain::ShowMainKeyword() {
    ui_->bsSkinStatusPanel1->setText(ToQ("Main Keyword: " + MainKeyword));
}

} // namespace tw
