// The main window's handlers for: the table's context menu, its keys, and
// files dropped on the window. They read the window and call the subsystem,
// which holds the logic.
#include "app/FMain.h"

#include "base/Paths.h"
#include "table/FTickFilter.h"
#include "table/FileDrop.h"
#include "table/ResultsFile.h"
#include "table/ResultsOpen.h"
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
#include <QTableView>

namespace tw {

namespace {
constexpr const char* kNoDuplicates = "There are no duplicate keywords.";

std::string RemoveDuplicatesQuestion(std::size_t count) {
    if (count == 1)
        return "1 row repeats the keyword of an earlier row. Do you want to delete it?";
    return std::to_string(count) + " rows repeat the keyword of an earlier row. Do you want to delete them?";
}

std::vector<RowId> IdsAt(const KeywordTable& table, const std::vector<int>& rows) {
    std::vector<RowId> ids;
    ids.reserve(rows.size());
    for (int row : rows)
        ids.push_back(table.IdAt(row));
    return ids;
}

// Where those rows stand now, ascending; rows gone meanwhile are left out.
std::vector<int> PositionsOf(const KeywordTable& table, const std::vector<RowId>& ids) {
    std::vector<int> rows;
    rows.reserve(ids.size());
    for (RowId id : ids)
        if (auto row = table.PositionOf(id))
            rows.push_back(*row);
    std::sort(rows.begin(), rows.end());
    return rows;
}
} // namespace

void TfrmMain::WireTableMenu() {
    pmnItems_ = new KeywordTableMenu(*ui_->lvwItems, *this);
    const auto on = [this](QAction* action, const char* name, void (TfrmMain::*handler)()) {
        WireHandler(action, &QAction::triggered, name, handler);
    };
    on(pmnItems_->actCopy, "actCopyClick", &TfrmMain::actCopyClick);
    on(pmnItems_->actCopyKeywords, "actCopyKeywordsClick", &TfrmMain::actCopyKeywordsClick);
    on(pmnItems_->actOpenResults, "actOpenResultsClick", &TfrmMain::actOpenResultsClick);
    on(pmnItems_->actRemoveDuplicates, "actRemoveDuplicatesClick", &TfrmMain::actRemoveDuplicatesClick);
    on(pmnItems_->actTickDuplicates, "actTickDuplicatesClick", &TfrmMain::actTickDuplicatesClick);
    on(pmnItems_->actTickContaining, "actTickContainingClick", &TfrmMain::actTickContainingClick);
    on(pmnItems_->actGatherEmptyCells, "actGatherEmptyCellsClick", &TfrmMain::actGatherEmptyCellsClick);
    on(pmnItems_->actSources, "actSourcesClick", &TfrmMain::actSourcesClick);
    on(pmnItems_->actGetSearches, "actGetSearchesClick", &TfrmMain::actGetSearchesClick);
    on(pmnItems_->actDeleteTicked, "bsSkinButton3Click", &TfrmMain::bsSkinButton3Click);
    connect(pmnItems_->actSelectAllRows, &QAction::triggered, ui_->lvwItems, &QTableView::selectAll);
    new FileDropTarget(*this, [this](const std::vector<std::string>& paths) {
        RunHandler("FormDropFiles", [&] { FormDropFiles(paths); });
    });
}

void TfrmMain::actCopyClick() {
    const std::vector<int> rows = SelectedRows(*ui_->lvwItems);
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
    request.folder = openResultsFolder_.empty() ? ProgramFolder() : openResultsFolder_;
    const auto chosen = RunFileDialog(request);
    if (!chosen)
        return;
    openResultsFolder_ = FolderPart(*chosen);
    OpenResults(*chosen);
}

void TfrmMain::OpenResults(const std::string& path) {
    const OpenResultsOutcome outcome = OpenResultsFile(Items, path);
    if (outcome.status == OpenResultsOutcome::Unreadable || outcome.status == OpenResultsOutcome::Broken)
        ShowMessageBox(outcome.message);
    else if (outcome.status == OpenResultsOutcome::Opened)
        UpdateRowCount(rcItemsListed);
}

void TfrmMain::actRemoveDuplicatesClick() {
    const std::vector<int> duplicates = DuplicateKeywordRows(Items);
    if (duplicates.empty()) {
        ShowMessageBox(kNoDuplicates);
    } else {
        // The question waits in an event loop of its own: go by the rows
        // themselves, not by positions that may have moved meanwhile.
        const std::vector<RowId> ids = IdsAt(Items, duplicates);
        if (ShowMessageBox(RemoveDuplicatesQuestion(duplicates.size()), mbOkCancel) == mrOk)
            Items.DeleteRows(PositionsOf(Items, ids));
    }
    UpdateRowCount(rcItemsListed);
}

void TfrmMain::actTickDuplicatesClick() {
    const std::vector<int> duplicates = DuplicateKeywordRows(Items);
    if (duplicates.empty())
        ShowMessageBox(kNoDuplicates);
    else
        Items.SetRowsChecked(duplicates, true);
}

void TfrmMain::actTickContainingClick() {
    std::string part;
    {
        TfrmTickFilter dialog(this);
        if (ModalGate::Exec(dialog) != QDialog::Accepted)
            return;
        part = dialog.ContainedText();
    }
    const std::vector<int> rows = RowsWithKeywordContaining(Items, part);
    if (rows.empty())
        ShowMessageBox("No keyword contains \"" + part + "\".");
    else
        Items.SetRowsChecked(rows, true);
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
        case DroppedFileKind::Other:
            break;
        }
    }
}

} // namespace tw
