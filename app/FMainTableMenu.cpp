// The main window's handlers for: the table's context menu, its keys, and
// files dropped on the window. They read the window and call the subsystem,
// which holds the logic.
#include "app/FMain.h"

#include "base/Paths.h"
#include "table/FTickFilter.h"
#include "table/FileDrop.h"
#include "table/FilterBar.h"
#include "table/KeywordTableModel.h"
#include "table/ProjectFiles.h"
#include "table/ResultsFile.h"
#include "table/ResultsOpen.h"
#include "table/TableController.h"
#include "table/TableMenu.h"
#include "table/core/DroppedFiles.h"
#include "table/core/KeywordMatch.h"
#include "table/core/RowsText.h"
#include "ui/FailureReport.h"
#include "ui/FileDialogs.h"
#include "ui/MessageBox.h"
#include "ui/ModalGate.h"
#include "ui/QtText.h"
#include "ui_FMain.h"

#include <QAction>
#include <QLineEdit>
#include <QMenu>
#include <QTableView>
#include <functional>

namespace tw {

// The controller is built with the menu, so the menu comes first. Every handler that uses
// itemsController_ needs this to have run.
void TfrmMain::WireTableMenu() {
    pmnItems_ = new KeywordTableMenu(*ui_->lvwItems, *this);
    itemsController_ = new KeywordTableController(*itemsModel_, *ui_->lvwItems, *pmnItems_);
    // Each menu action calls its member handler through WireHandler, under the handler's name.
    const auto on = [this](TableAction action, const char* name, void (TfrmMain::*handler)()) {
        WireHandler(pmnItems_->Action(action), &QAction::triggered, name, handler);
    };
    on(TableAction::Copy, "actCopyClick", &TfrmMain::actCopyClick);
    on(TableAction::CopyKeywords, "actCopyKeywordsClick", &TfrmMain::actCopyKeywordsClick);
    on(TableAction::OpenResults, "actOpenResultsClick", &TfrmMain::actOpenResultsClick);
    on(TableAction::SaveExcel, "actSaveExcelClick", &TfrmMain::actSaveExcelClick);
    on(TableAction::SaveProject, "actSaveProjectClick", &TfrmMain::actSaveProjectClick);
    on(TableAction::OpenProject, "actOpenProjectClick", &TfrmMain::actOpenProjectClick);
    on(TableAction::RemoveDuplicates, "actRemoveDuplicatesClick", &TfrmMain::actRemoveDuplicatesClick);
    on(TableAction::TickDuplicates, "actTickDuplicatesClick", &TfrmMain::actTickDuplicatesClick);
    on(TableAction::TickContaining, "actTickContainingClick", &TfrmMain::actTickContainingClick);
    on(TableAction::GatherEmptyCells, "actGatherEmptyCellsClick", &TfrmMain::actGatherEmptyCellsClick);
    on(TableAction::Sources, "actSourcesClick", &TfrmMain::actSourcesClick);
    on(TableAction::GetSearches, "actGetSearchesClick", &TfrmMain::actGetSearchesClick);
    // The table's own changes: the controller holds them, the row count
    // text follows.
    const auto change = [this](TableAction action, const char* name, std::function<void()> act) {
        // act is copied into the connection; the inner lambda takes it by reference, which holds
        // for the duration of the call.
        connect(pmnItems_->Action(action), &QAction::triggered, this, [this, name, act] {
            RunHandler(name, [this, &act] {
                act();
                UpdateRowCount(rcItemsListed);
            });
        });
    };
    change(TableAction::DeleteHighlighted, "actDeleteHighlightedClick",
           [this] { itemsController_->DeleteHighlighted(); });
    change(TableAction::Undo, "actUndoClick", [this] { itemsController_->Undo(); });
    change(TableAction::Redo, "actRedoClick", [this] { itemsController_->Redo(); });
    change(TableAction::Paste, "actPasteClick", [this] { itemsController_->Paste(); });
    // The recent list is rebuilt each time the submenu is about to show, so it reflects files
    // opened or forgotten since.
    connect(pmnItems_->RecentMenu(), &QMenu::aboutToShow, this, &TfrmMain::FillRecentMenu);
    // Select all goes straight to the view, without a handler or a count update.
    connect(pmnItems_->Action(TableAction::SelectAllRows), &QAction::triggered, ui_->lvwItems, &QTableView::selectAll);
    // The filter's field below the table; the row count text says how many
    // rows it shows.
    filterBar_ = new KeywordFilterBar(*itemsModel_, *ui_->lvwItems, ui_->bsSkinPanel3);
    // Added last in the band where the info bar was inserted first, so it sits below the table.
    ui_->tableBand->addWidget(filterBar_);
    connect(pmnItems_->Action(TableAction::Filter), &QAction::triggered, filterBar_, &KeywordFilterBar::Open);
    connect(filterBar_, &KeywordFilterBar::filterChanged, this, &TfrmMain::ShowRowCount);
    // All dropped paths run as one handler.
    new FileDropTarget(*this, [this](const std::vector<std::string>& paths) {
        RunHandler("FormDropFiles", [&] { FormDropFiles(paths); });
    });
}

void TfrmMain::ShowRowCount() {
    const ShownRows& shown = itemsModel_->Shown();
    ui_->SecondStatusPanel->setText(
        ToQ(shown.Filtered() ? ShownRows::CountText(shown.Count(Items), Items.RowCount()) : rowCountText_));
}

void TfrmMain::actCopyClick() {
    const std::vector<int> rows = SelectedRows(*ui_->lvwItems);
    // With no rows selected, the clipboard is left as it was.
    if (!rows.empty())
        CopyToClipboard(RowsAsTabText(Items, rows));
}

void TfrmMain::actCopyKeywordsClick() {
    const std::vector<int> rows = SelectedRows(*ui_->lvwItems);
    if (!rows.empty())
        CopyToClipboard(KeywordsAsLines(Items, rows));
}

void TfrmMain::actOpenResultsClick() {
    FileDialogRequest request;
    request.kind = FileDialogRequest::Open;
    request.title = "Open file";
    request.filter = kResultsFileFilter;
    request.folder = resultsPlaces_.Folder();
    const auto chosen = RunFileDialog(request);
    if (!chosen)
        return;
    OpenResults(*chosen);
}

void TfrmMain::OpenResults(const std::string& path) {
    const OpenResultsOutcome outcome = itemsController_->Open(path, "Open Results");
    // An unreadable file is also dropped from the recent list; a broken one stays in it.
    if (outcome.status == OpenResultsOutcome::Unreadable || outcome.status == OpenResultsOutcome::Broken) {
        ShowMessageBox(outcome.message);
        if (outcome.status == OpenResultsOutcome::Unreadable)
            resultsPlaces_.Forget(path);
        return;
    }
    // Any other outcome counts as a use, but the row count text is updated only when rows were
    // opened.
    resultsPlaces_.Used(path);
    if (outcome.status == OpenResultsOutcome::Opened)
        UpdateRowCount(rcItemsListed);
}

void TfrmMain::actOpenProjectClick() {
    FileDialogRequest request;
    request.kind = FileDialogRequest::Open;
    request.title = "Open project";
    request.filter = kProjectFileFilter;
    request.folder = resultsPlaces_.Folder();
    const auto chosen = RunFileDialog(request);
    if (!chosen)
        return;
    SavedSession session;
    // On an error the message names the file, and the table and values are left untouched.
    if (const std::string error = OpenProjectFile(*chosen, session); !error.empty()) {
        ShowMessageBox("The project \"" + *chosen + "\" could not be opened: " + error);
        return;
    }
    resultsPlaces_.Used(*chosen);
    // One step that Undo takes back, as Open results is.
    itemsController_->History().Replace(std::move(session.rows), "Open Project");
    Items.SetRowsChecked(session.checked, true);
    RestoreExtras(Items, std::move(session.extras));
    MainKeyword = session.values.mainKeyword;
    ShowMainKeyword();
    Sort.SortColumn = session.values.sortColumn;
    Sort.SortAscending = session.values.sortAscending;
    KeepSessionValues();
    UpdateRowCount(rcItemsListed);
}

void TfrmMain::FillRecentMenu() {
    QMenu& menu = *pmnItems_->RecentMenu();
    menu.clear();
    for (const std::string& path : resultsPlaces_.Recent()) {
        QAction* action = menu.addAction(ToQ(path));
        // path is copied into each action's lambda, so it outlives this loop.
        connect(action, &QAction::triggered, this,
                [this, path] { RunHandler("actOpenRecentClick", [this, &path] { OpenResults(path); }); });
    }
    // A disabled entry shows when there is nothing recent.
    if (menu.isEmpty())
        menu.addAction(QStringLiteral("No recent files"))->setEnabled(false);
}

void TfrmMain::actRemoveDuplicatesClick() {
    itemsController_->RemoveDuplicates();
    UpdateRowCount(rcItemsListed);
}

void TfrmMain::actTickDuplicatesClick() {
    // Duplicates are only ticked here; removing them is actRemoveDuplicatesClick.
    const std::vector<int> duplicates = DuplicateKeywordRows(Items);
    if (duplicates.empty())
        ShowMessageBox("There are no duplicate keywords.");
    else
        itemsController_->Tick(duplicates);
}

void TfrmMain::actTickContainingClick() {
    std::string part;
    {
        // The dialog lives in its own block, so it is gone before the search and any message.
        TfrmTickFilter dialog(this);
        if (ModalGate::Exec(dialog) != QDialog::Accepted)
            return;
        part = dialog.ContainedText();
    }
    const std::vector<int> rows = RowsWithKeywordContaining(Items, part);
    // No match gives a message, and the ticks are left as they were.
    if (rows.empty())
        ShowMessageBox("No keyword contains \"" + part + "\".");
    else
        itemsController_->Tick(rows);
}

void TfrmMain::FormDropFiles(const std::vector<std::string>& paths) {
    // Each file on its own, in the order given: one that cannot be read is
    // named in its message and the next is still taken.
    for (const std::string& path : paths) {
        switch (KindOfDroppedFile(path)) {
        case DroppedFileKind::KeywordList:
            ImportKeywordFile(path);
            break;
        case DroppedFileKind::Results:
            OpenResults(path);
            break;
        // Files of any other kind are passed over without a message.
        case DroppedFileKind::Other:
            break;
        }
    }
}

} // namespace tw
