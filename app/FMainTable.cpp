// The main window's handlers for: Keyword entry, list import, sorting, check marks and export.
// They read the window and call the subsystem, which holds the logic.
#include "app/FMain.h"

#include "base/Paths.h"
#include "table/ColumnSort.h"
#include "table/FAddKeywords.h"
#include "table/FMainKeyword.h"
#include "table/KeywordImport.h"
#include "table/KeywordTableModel.h"
#include "table/ResultsFile.h"
#include "table/TableController.h"
#include "table/core/CsvExport.h"
#include "ui/FileDialogs.h"
#include "ui/MessageBox.h"
#include "ui/ModalGate.h"
#include "ui/QtText.h"
#include "ui_FMain.h"

#include <QFileInfo>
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

void TfrmMain::btnAddKeywordClick() {
    TfrmAddKeywords dialog(this);
    if (ModalGate::Exec(dialog) != QDialog::Accepted)
        return;
    const std::string keyword = dialog.Keyword();
    if (!keyword.empty()) {
        itemsController_->AddTyped(keyword);
        UpdateRowCount(rcItemsListed);
    } else {
        ImportKeywordFile(dialog.ListPath());
    }
}

void TfrmMain::ImportKeywordFile(const std::string& path) {
    const ImportOutcome outcome = itemsController_->Import(path, "Import");
    if (outcome.status == ImportOutcome::Unreadable) {
        ShowMessageBox(UnreadableFileMessage(path, outcome.error));
        return;
    }
    // Nothing paints between the rows of one import, so the count text is
    // written once, as it stands after the last row; an empty file keeps it.
    if (outcome.status == ImportOutcome::Imported && outcome.lines > 0)
        UpdateRowCount(rcTotal);
}

void TfrmMain::lvwItemsColumnClick(int column) {
    Sort.Click(column);
    if (const auto extra = itemsModel_->ExtraAt(column))
        SortByExtra(Items, *extra, Sort.SortAscending, itemsModel_->Options());
    else
        SortByColumn(Items, column, Sort.SortAscending);
    KeepSessionValues();
}

void TfrmMain::bsSkinButton1Click() {
    Items.SetAllChecked(true);
}

void TfrmMain::bsSkinButton2Click() {
    Items.SetAllChecked(false);
}

void TfrmMain::bsSkinButton3Click() {
    itemsController_->DeleteTicked();
    UpdateRowCount(rcItemsListed);
}

void TfrmMain::bsSkinButton4Click() {
    itemsController_->DeleteAll();
    UpdateRowCount(rcItemsListed);
}

void TfrmMain::btnSaveResultsClick() {
    SaveResults();
}

void TfrmMain::SaveResults() {
    if (Items.RowCount() == 0) {
        ShowMessageBox("You don't have any data to save.");
        return;
    }
    FileDialogRequest request;
    request.kind = FileDialogRequest::Save;
    request.title = "Save file";
    request.filter = kResultsFileFilter;
    if (LastSavePath.empty()) {
        request.folder = ProgramFolder();
    } else {
        request.folder = FolderPart(LastSavePath);
        request.fileName = FromQ(QFileInfo(ToQ(LastSavePath)).fileName());
    }
    const auto chosen = RunFileDialog(request);
    if (!chosen)
        return;
    const std::string path = WithCsvExtension(*chosen);
    LastSavePath = path;
    const SaveOutcome saved = SaveResultsFile(Items, path);
    if (!saved.ok)
        ShowMessageBox(SaveFailedMessage(path, saved.error));
}

} // namespace tw
